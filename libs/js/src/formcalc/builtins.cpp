// The built-in dispatcher, the arithmetic and aggregate functions and the
// logical, unit, reference and evaluation functions.
#include "js/formcalc/builtins.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/ascii.hpp"
#include "base/utf8.hpp"
#include "formcalc/builtin_family.hpp"
#include "js/formcalc/limits.hpp"
#include "js/formcalc/parser.hpp"

namespace vl::js::formcalc {

namespace detail {

namespace {

BuiltinResult number(double n) { return Value::of_number(n); }

BuiltinResult builtin_abs(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(double x, in.argument_number(a, 0));
  return number(std::fabs(x));
}
BuiltinResult builtin_ceil(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(double x, in.argument_number(a, 0));
  return number(std::ceil(x));
}
BuiltinResult builtin_floor(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(double x, in.argument_number(a, 0));
  return number(std::floor(x));
}
// The quotient is cut towards zero, so the result takes the sign of x: mod(-7, 3) is -7 - 3 * -2 =
// -1. A zero divisor is an error, not a NaN that would travel on through later sums.
BuiltinResult builtin_mod(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(double x, in.argument_number(a, 0));
  VL_TRY(double y, in.argument_number(a, 1));
  if (y == 0) return base::err(std::string("division by zero"));
  return number(x - y * std::trunc(x / y));
}
// Scales, rounds and scales back: 1234.5678 to 2 places goes 123456.78, 123457, 1234.57.
// std::round takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
BuiltinResult builtin_round(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(double x, in.argument_number(a, 0));
  double places = 0;
  if (a.size() > 1) {
    VL_TRY(places, in.argument_number(a, 1));
    // Places are held to 0 to 12 and cut to a whole number. NaN needs its own test because
    // std::clamp passes it through, and the power below would then be NaN too.
    places = std::isnan(places) ? 0 : std::trunc(std::clamp(places, 0.0, 12.0));
  }
  const double p = std::pow(10.0, places);
  return number(std::round(x * p) / p);
}

// Counts items without reading them as numbers. The loop needs nodes as nodes here, not their
// values, because it has to tell an empty field from an empty container.
BuiltinResult builtin_count(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(std::vector<Value> items, in.flatten_arguments(a, 0, true));
  const NodeContext& c = in.context();
  double n = 0;
  for (const Value& v : items) {
    // Anything that is not a node counts, whatever its value.
    if (v.kind != ValueKind::Node) {
      ++n;
    } else if (!c.is_gone(v.node)) {
      const NodeKind k = c.kind(v.node);
      // A field or exclusion group counts only when it has text; nodes of other kinds count by
      // being there. The gone test above comes first, so a removed node's kind and text are not
      // read.
      if ((k != NodeKind::Field && k != NodeKind::ExclGroup) || !c.value_text(v.node).empty()) ++n;
    }
  }
  return number(n);
}

// The numbers of all arguments, flattened and resolved.
Evaluated<std::vector<double>> numbers_of(Interpreter& in, const Arguments& a, std::size_t from) {
  // The false flag is the difference from builtin_count: here the items' values matter, not the
  // nodes. An item whose text is not a number enters as 0 through value_to_number, so it still
  // adds to avg's divisor and can be the min.
  VL_TRY(std::vector<Value> items, in.flatten_arguments(a, from, false));
  std::vector<double> out;
  out.reserve(items.size());
  for (const Value& v : items) out.push_back(value_to_number(in, v));
  return out;
}

// No items give 0, where avg, max and min give null.
BuiltinResult builtin_sum(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(std::vector<double> xs, numbers_of(in, a, 0));
  double total = 0;
  for (const double x : xs) total += x;
  return number(total);
}
BuiltinResult builtin_avg(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(std::vector<double> xs, numbers_of(in, a, 0));
  // Stops the division by a count of zero below.
  if (xs.empty()) return Value::null();
  double total = 0;
  for (const double x : xs) total += x;
  return number(total / static_cast<double>(xs.size()));
}
// Shared by max and min. NaN items are passed over: for NaN, 3, 5 with largest set, best goes NaN,
// 3, 5. The result is NaN only when every item is.
BuiltinResult extreme(Interpreter& in, const Arguments& a, bool largest) {
  VL_TRY(std::vector<double> xs, numbers_of(in, a, 0));
  if (xs.empty()) return Value::null();
  double best = xs[0];
  for (const double x : xs) {
    // NaN loses every comparison with a number.
    if (std::isnan(best) || (!std::isnan(x) && (largest ? x > best : x < best))) best = x;
  }
  return number(best);
}
BuiltinResult builtin_max(Interpreter& in, const Arguments& a, const std::string&) { return extreme(in, a, true); }
BuiltinResult builtin_min(Interpreter& in, const Arguments& a, const std::string&) { return extreme(in, a, false); }

// The index is itself argument 0, so a 1-based choice is also the position of the chosen argument:
// choose(2, "a", "b", "c") has size 4 and returns argument 2, "b". Only the index and the chosen
// argument are evaluated here.
BuiltinResult builtin_choose(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(double index, in.argument_number(a, 0));
  // Must come before the cast, which is undefined for NaN or a value out of range. The bound is
  // the size, so with four arguments 3.9 still picks argument 3 and 4 gives null.
  if (!std::isfinite(index) || index < 1 || index >= static_cast<double>(a.size())) return Value::null();
  return in.argument(a, static_cast<std::size_t>(index));
}
// Hands over the argument's expression, not its value, so that a reference to nothing can be
// answered with 0.
BuiltinResult builtin_exists(Interpreter& in, const Arguments& a, const std::string&) {
  if (a.empty()) return number(0);
  auto nodes = in.reference_nodes(*a[0]);
  if (!nodes.ok()) {
    // A limit error has to go on to the caller; answered with 0, it would let a script run on past
    // its limits. Other errors only mean that the reference names nothing.
    if (is_limit_error(nodes.error())) return base::err(std::move(nodes).error());
    return number(0);
  }
  return number(nodes->empty() ? 0 : 1);
}
BuiltinResult builtin_hasvalue(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(Value v, in.argument(a, 0));
  if (is_null(in, v)) return number(0);
  // Text of nothing but white space counts as no value, although is_null does not treat it as
  // null.
  if (v.kind == ValueKind::String && base::utf8::trim(v.text).empty()) return number(0);
  return number(1);
}
// Compares the first argument with each flattened candidate using the script's own == operator,
// and stops at the first match. A comparison that fails counts as not equal and the search goes
// on.
BuiltinResult builtin_oneof(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(Value v, in.argument(a, 0));
  VL_TRY(std::vector<Value> candidates, in.flatten_arguments(a, 1, false));
  const std::uint64_t own = value_weight(in, v);
  for (const Value& candidate : candidates) {
    const std::uint64_t other = value_weight(in, candidate);
    const std::uint64_t cap = std::numeric_limits<std::uint64_t>::max();
    // Saturates instead of wrapping, since a wrapped sum would make a huge comparison cheap. The
    // first test keeps cap - 1 - own from going below zero in the second.
    const std::uint64_t sum = own >= cap - 1 || other > cap - 1 - own ? cap : 1 + own + other;
    // Charged before the comparison, so long texts are paid for before they are read. A 1,024-byte
    // value against a 512-byte candidate costs 1 + 4 + 2 = 7 steps.
    VL_CHECK(in.charge_steps(sum));
    const auto equal = apply_infix(in, "==", v, candidate);
    if (equal.ok() && is_true(in, *equal)) return number(1);
  }
  return number(0);
}
// Both ends are included. All three arguments are evaluated before either comparison, and a
// comparison that fails gives 0, not an error.
BuiltinResult builtin_within(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(Value v, in.argument(a, 0));
  VL_TRY(Value low, in.argument(a, 1));
  VL_TRY(Value high, in.argument(a, 2));
  const auto above = apply_infix(in, ">=", v, low);
  if (!above.ok() || !is_true(in, *above)) return number(0);
  const auto below = apply_infix(in, "<=", v, high);
  return number(below.ok() && is_true(in, *below) ? 1 : 0);
}

// The unit after the leading number of a measurement text.
std::string_view unit_part(std::string_view text) {
  // Skips digits, points and signs from the left, so "12.5 mm" leaves "mm" and a text without a
  // number is returned whole. The result is a view into the caller's text, which has to outlive
  // it.
  const std::string_view t = base::utf8::trim(text);
  std::size_t at = 0;
  while (at < t.size() && ((t[at] >= '0' && t[at] <= '9') || t[at] == '.' || t[at] == '-' || t[at] == '+')) ++at;
  return base::utf8::trim(t.substr(at));
}

// How many of the unit make one inch, the common measure that unitvalue converts through. Inches
// and unknown units share the factor 1.
double units_per_inch(std::string_view unit) {
  const std::string u = base::ascii_lower(base::utf8::trim(unit));
  if (u == "mm") return 25.4;
  if (u == "cm") return 2.54;
  if (u == "pt") return 72;
  if (u == "pc") return 6;
  return 1;
}

// Maps the long and short spellings to one code, ignoring case. A missing or unknown unit is
// reported as inches.
BuiltinResult builtin_unittype(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(std::string text, in.argument_text(a, 0));
  const std::string u = base::ascii_lower(unit_part(text));
  static constexpr std::pair<const char*, const char*> kNames[] = {
      {"in", "in"},          {"inch", "in"},   {"inches", "in"},     {"mm", "mm"},          {"millimeter", "mm"},
      {"millimeters", "mm"}, {"cm", "cm"},     {"centimeter", "cm"}, {"centimeters", "cm"}, {"pt", "pt"},
      {"point", "pt"},       {"points", "pt"}, {"pc", "pc"},         {"pica", "pc"}};
  for (const auto& [name, code] : kNames) {
    if (u == name) return Value::of_text(code);
  }
  return Value::of_text("in");
}
// Divides by the source factor to get inches, then multiplies by the target's: 36 with source pt
// and target in is 36 / 72 * 1 = 0.5.
BuiltinResult builtin_unitvalue(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(std::string text, in.argument_text(a, 0));
  std::string target;
  if (a.size() > 1) {
    VL_TRY(target, in.argument_text(a, 1));
  }
  const double n = text_to_number(text).value_or(0);
  const std::string_view source = unit_part(text);
  // With no target, or a blank one, both factors are equal and the number keeps its unit. Both
  // views point into the local strings text and target, which live until the return.
  const std::string_view to = base::utf8::trim(target).empty() ? source : std::string_view(target);
  return number(n / units_per_inch(source) * units_per_inch(to));
}

// Evaluates the argument's expression through eval_nested instead of in.argument, and returns the
// outcome unchanged.
BuiltinResult builtin_ref(Interpreter& in, const Arguments& a, const std::string&) {
  if (a.empty()) return Value::null();
  return in.eval_nested(*a[0]);
}
// Parses the text as a program of its own and runs it on the same interpreter, so its steps come
// out of the same budget as the calling script's.
BuiltinResult builtin_eval(Interpreter& in, const Arguments& a, const std::string&) {
  VL_TRY(std::string text, in.argument_text(a, 0));
  // Paid before parsing, so the parser does no work the budget does not cover: 1,600 bytes cost
  // 100 steps, and fewer than 16 cost none here.
  VL_CHECK(in.charge_steps(text.size() / 16));
  VL_TRY(Block program, parse_program(text));
  VL_TRY(BlockResult result, in.run_block(program));
  return std::move(result.value);
}
// Stands behind get, post and put, so these names end in an error of their own instead of "unknown
// function". The message uses the script's spelling.
BuiltinResult builtin_network(Interpreter&, const Arguments&, const std::string& name) {
  return base::err(name + ": network access is not available to form scripts");
}

// Names are lower-case, because the dispatcher lowers the script's spelling before it compares.
struct Builtin {
  std::string_view name;
  BuiltinFn fn;
};

// The order must follow BUILTIN_NAMES, which same_names checks at compile time; add a function to
// both at the same position. Several names may share one function, as datefmt and localdatefmt do.
constexpr Builtin kBuiltins[] = {
    {"abs", builtin_abs},
    {"ceil", builtin_ceil},
    {"floor", builtin_floor},
    {"mod", builtin_mod},
    {"round", builtin_round},
    {"count", builtin_count},
    {"sum", builtin_sum},
    {"avg", builtin_avg},
    {"max", builtin_max},
    {"min", builtin_min},
    {"choose", builtin_choose},
    {"exists", builtin_exists},
    {"hasvalue", builtin_hasvalue},
    {"oneof", builtin_oneof},
    {"within", builtin_within},
    {"at", builtin_at},
    {"concat", builtin_concat},
    {"left", builtin_left},
    {"right", builtin_right},
    {"len", builtin_len},
    {"lower", builtin_lower},
    {"upper", builtin_upper},
    {"ltrim", builtin_ltrim},
    {"rtrim", builtin_rtrim},
    {"space", builtin_space},
    {"str", builtin_str},
    {"substr", builtin_substr},
    {"stuff", builtin_stuff},
    {"replace", builtin_replace},
    {"wordnum", builtin_wordnum},
    {"uuid", builtin_uuid},
    {"encode", builtin_encode},
    {"decode", builtin_decode},
    {"format", builtin_format},
    {"parse", builtin_parse},
    {"date", builtin_date},
    {"time", builtin_time},
    {"date2num", builtin_date2num},
    {"isodate2num", builtin_isodate2num},
    {"num2date", builtin_num2date},
    {"datefmt", builtin_datefmt},
    {"localdatefmt", builtin_datefmt},
    {"timefmt", builtin_timefmt},
    {"localtimefmt", builtin_timefmt},
    {"num2time", builtin_num2time},
    {"num2gmtime", builtin_num2time},
    {"time2num", builtin_time2num},
    {"isotime2num", builtin_time2num},
    {"fv", builtin_fv},
    {"pv", builtin_pv},
    {"pmt", builtin_pmt},
    {"term", builtin_term},
    {"cterm", builtin_cterm},
    {"rate", builtin_rate},
    {"npv", builtin_npv},
    {"ipmt", builtin_ipmt},
    {"ppmt", builtin_ppmt},
    {"apr", builtin_apr},
    {"unittype", builtin_unittype},
    {"unitvalue", builtin_unitvalue},
    {"ref", builtin_ref},
    {"eval", builtin_eval},
    {"get", builtin_network},
    {"post", builtin_network},
    {"put", builtin_network},
};

constexpr bool same_names() {
  // The sizes are compared first, so the loop cannot index past the shorter list.
  if (std::size(kBuiltins) != BUILTIN_NAMES.size()) return false;
  for (std::size_t i = 0; i < BUILTIN_NAMES.size(); ++i) {
    if (kBuiltins[i].name != BUILTIN_NAMES[i]) return false;
  }
  return true;
}
static_assert(same_names(), "the dispatch table follows the list of names");

}  // namespace

}  // namespace detail

// Finds the function without regard to ASCII case, so SUM and Sum are the same, and passes on the
// original spelling. Results come back unchecked; call_builtin adds the limit on text size.
Evaluated<Value> dispatch_builtin(Interpreter& in, const std::string& name, const Arguments& arguments) {
  std::string lower = name;
  for (char& c : lower) c = base::ascii_lower(c);
  for (const auto& builtin : detail::kBuiltins) {
    if (builtin.name == lower) return builtin.fn(in, arguments, name);
  }
  return base::err("unknown function " + name);
}

// Puts the text limit in one place, so the single functions need not repeat it.
Evaluated<Value> call_builtin(Interpreter& in, const std::string& name, const Arguments& arguments) {
  VL_TRY(Value result, dispatch_builtin(in, name, arguments));
  if (result.kind == ValueKind::String) {
    // Tested before charging, so an oversized text reports its length and not a spent budget.
    if (result.text.size() > kMaxTextBytes) return base::err(std::string(kStringTooLong));
    // The charge grows with the result: 25,600 bytes cost 100 steps, anything under 256 none.
    VL_CHECK(in.charge_steps(result.text.size() / 256));
  }
  return result;
}

}  // namespace vl::js::formcalc
