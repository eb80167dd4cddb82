/*
 * Turns loosely typed PDF values into plain C++ ones without reporting errors: a missing or wrong
 * value becomes an empty result or 0. References are resolved on the way, so callers need not do
 * it first.
 */
#include "font_values.hpp"

#include <limits>

#include "cos/resolve.hpp"

namespace vl::fonts::detail {

cos::Resolved<cos::Dictionary> font_dictionary(const cos::Document& document, const cos::Resolved<cos::Object>& value) {
  const cos::Resolved<cos::Object> object = cos::resolve(document, value);
  return cos::Resolved<cos::Dictionary>(object, object->as_dict());
}

cos::Resolved<cos::Dictionary> font_dictionary(const cos::Document& document,
                                               const cos::Resolved<cos::Dictionary>& dict, std::string_view key) {
  // Resolves the entry, then leaves the choice of dictionary or stream to the overload above.
  return font_dictionary(document, cos::resolve(document, dict, key));
}

std::vector<double> numbers(const cos::Document& document, const cos::Dictionary& dict, std::string_view key) {
  std::vector<double> result;
  const cos::Resolved<cos::Object::Array> array = cos::array(document, dict, key);
  if (!array) return result;
  result.reserve(array->size());
  for (const cos::Object& element : *array) {
    // A bad element still takes its place, so later indexes do not shift: [500 /x 600] gives 500,
    // 0, 600.
    result.push_back(cos::number(document, element).value_or(0));
  }
  return result;
}

std::string string_text(const cos::Document& document, const cos::Dictionary& dict, std::string_view key) {
  const cos::Resolved<cos::Object> value = cos::resolve(document, dict, key);
  if (const cos::PdfString* s = value->as_string()) return std::string(base::as_chars(s->bytes));
  if (const base::ByteVec* name = value->as_name()) return std::string(base::as_chars(*name));
  return {};
}

std::uint32_t clamp_u32(double value) {
  // Exact, since a double holds all 32-bit integers.
  constexpr double kMax = std::numeric_limits<std::uint32_t>::max();
  if (!(value > 0)) return 0;  // NaN too
  // Must come before the cast, which is undefined for values out of range. So 32.9 gives 32, and
  // 5e9 gives 4294967295.
  if (value >= kMax) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(value);
}

}  // namespace vl::fonts::detail
