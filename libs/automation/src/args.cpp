/*
 * Reads typed arguments out of a JSON object, giving either a value or a ToolError that names the
 * argument. Lookups go through get, which treats an absent argument and a null one alike: the opt_
 * readers answer that with an empty optional, the req_ readers with an error. A value of the wrong
 * type is refused by both kinds. Lists of integers use the same conversion as single ones, and the
 * position readers build on those lists.
 */
#include "automation/args.hpp"

#include <cmath>
#include <limits>

namespace vl::automation::args {
namespace {

// These complete the sentence type_error makes, as in "page must be an integer".
constexpr std::string_view kInteger = "an integer";
constexpr std::string_view kNumber = "a number";
constexpr std::string_view kString = "a string";
constexpr std::string_view kBoolean = "true or false";
constexpr std::string_view kStrings = "an array of strings";
constexpr std::string_view kIntegers = "an array of integers";
constexpr std::string_view kPositions = "1-based positions";

// The parser keeps non-negative integers as unsigned and negative ones as
// signed; values built in code may be either.
std::optional<std::int64_t> as_integer(const Json& value) {
  // Must come before the signed test, because is_number_integer is also true of unsigned values,
  // and a large one would then wrap to a negative number.
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    // 9223372036854775807 is the largest value accepted; one more is refused.
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  // Floating-point values end here, even whole ones such as 3.0.
  return std::nullopt;
}

// One bad item, null included, refuses the whole list. An empty array gives an empty vector, which
// callers can tell from an absent argument.
Read<std::optional<std::vector<std::int64_t>>> int_list(const Json* value, std::string_view name) {
  if (value == nullptr) return std::optional<std::vector<std::int64_t>>();
  if (!value->is_array()) return base::err(type_error(name, kIntegers));
  std::vector<std::int64_t> out;
  out.reserve(value->size());
  for (const Json& item : *value) {
    const auto n = as_integer(item);
    if (!n) return base::err(type_error(name, kIntegers));
    out.push_back(*n);
  }
  return std::optional(std::move(out));
}

}  // namespace

// The pointer leads into args, so it holds only while args lives unchanged. An args value that is
// not an object reads as having no arguments.
const Json* get(const Json& args, std::string_view name) {
  if (!args.is_object()) return nullptr;
  const auto it = args.find(name);
  if (it == args.end() || it->is_null()) return nullptr;
  return &*it;
}

ToolError missing(std::string_view name) {
  return ToolError::invalid_argument("missing argument " + std::string(name));
}

ToolError type_error(std::string_view name, std::string_view kind) {
  return ToolError::invalid_argument(std::string(name) + " must be " + std::string(kind));
}

Read<std::optional<std::int64_t>> opt_int(const Json& args, std::string_view name) {
  const Json* value = get(args, name);
  if (value == nullptr) return std::optional<std::int64_t>();
  const auto n = as_integer(*value);
  if (!n) return base::err(type_error(name, kInteger));
  return std::optional(*n);
}

Read<std::int64_t> req_int(const Json& args, std::string_view name) {
  VL_TRY(const auto n, opt_int(args, name));
  if (!n) return base::err(missing(name));
  return *n;
}

// Integers are accepted too and converted to double.
Read<std::optional<double>> opt_f64(const Json& args, std::string_view name) {
  const Json* value = get(args, name);
  if (value == nullptr) return std::optional<double>();
  if (!value->is_number()) return base::err(type_error(name, kNumber));
  const double d = value->get<double>();
  // JSON text can't express NaN or infinity, but a value built in code can hold them.
  if (!std::isfinite(d)) return base::err(type_error(name, kNumber));
  return std::optional(d);
}

Read<std::optional<std::string_view>> opt_str(const Json& args, std::string_view name) {
  const Json* value = get(args, name);
  if (value == nullptr) return std::optional<std::string_view>();
  if (!value->is_string()) return base::err(type_error(name, kString));
  // get_ref yields the string inside args, so the view lasts as long as args does; a view of a
  // copy made by get would dangle.
  return std::optional<std::string_view>(value->get_ref<const std::string&>());
}

Read<std::string_view> req_str(const Json& args, std::string_view name) {
  VL_TRY(const auto s, opt_str(args, name));
  if (!s) return base::err(missing(name));
  return *s;
}

// Strict: 0, 1 and "true" are refused rather than converted.
Read<std::optional<bool>> opt_bool(const Json& args, std::string_view name) {
  const Json* value = get(args, name);
  if (value == nullptr) return std::optional<bool>();
  if (!value->is_boolean()) return base::err(type_error(name, kBoolean));
  return std::optional(value->get<bool>());
}

// An empty array passes; callers that need an item must check for it.
Read<std::vector<std::string>> req_str_list(const Json& args, std::string_view name) {
  const Json* value = get(args, name);
  if (value == nullptr) return base::err(missing(name));
  if (!value->is_array()) return base::err(type_error(name, kStrings));
  std::vector<std::string> out;
  out.reserve(value->size());
  for (const Json& item : *value) {
    if (!item.is_string()) return base::err(type_error(name, kStrings));
    out.push_back(item.get<std::string>());
  }
  return out;
}

Read<std::optional<std::vector<std::int64_t>>> opt_int_list(const Json& args, std::string_view name) {
  return int_list(get(args, name), name);
}

Read<std::vector<std::int64_t>> req_int_list(const Json& args, std::string_view name) {
  VL_TRY(auto list, opt_int_list(args, name));
  if (!list) return base::err(missing(name));
  return std::move(*list);
}

// The array must have exactly count items; a wrong length and a wrong item type give the same
// message.
Read<std::optional<std::vector<double>>> opt_list(const Json& args, std::string_view name, std::size_t count) {
  const Json* value = get(args, name);
  if (value == nullptr) return std::optional<std::vector<double>>();
  const auto refused = [&] { return base::err(type_error(name, "an array of " + std::to_string(count) + " numbers")); };
  if (!value->is_array() || value->size() != count) return refused();
  std::vector<double> out;
  out.reserve(count);
  for (const Json& item : *value) {
    if (!item.is_number()) return refused();
    out.push_back(item.get<double>());
  }
  return std::optional(std::move(out));
}

// Turns 1-based positions into 0-based indexes, keeping order and duplicates: [3, 1] gives [2, 0].
// There is no upper bound here, so the caller must check the indexes against what they address.
Read<std::optional<std::vector<std::size_t>>> opt_positions(const Json& args, std::string_view name) {
  VL_TRY(const auto list, opt_int_list(args, name));
  if (!list) return std::optional<std::vector<std::size_t>>();
  std::vector<std::size_t> out;
  out.reserve(list->size());
  for (const std::int64_t n : *list) {
    // Without this test 0 would become -1 and then the largest std::size_t.
    if (n < 1) return base::err(type_error(name, kPositions));
    out.push_back(static_cast<std::size_t>(n - 1));
  }
  return std::optional(std::move(out));
}

Read<std::vector<std::size_t>> req_positions(const Json& args, std::string_view name) {
  VL_TRY(auto list, opt_positions(args, name));
  if (!list) return base::err(missing(name));
  // opt_positions lets an empty list through; here it would name nothing, so it is refused.
  if (list->empty()) return base::err(ToolError::invalid_argument(std::string(name) + " must not be empty"));
  return std::move(*list);
}

}  // namespace vl::automation::args
