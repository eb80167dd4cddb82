// util.printd, util.printx and the util object; util.printf has its own
// file.
#include <js/CallAndConstruct.h>
#include <js/Conversions.h>

#include <cmath>
#include <limits>

#include "base/utf8.hpp"
#include "host/globals.hpp"
#include "host/natives.hpp"
#include "host/unicode_text.hpp"
#include "host/util_printf.hpp"
#include "spidermonkey/values.hpp"

namespace vl::js::detail {

namespace {

// Indexed from 0 for January, as Date's getMonth counts; the weekdays below start at 0 for Sunday,
// as getDay does.
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Casting a double outside the target range is undefined, so both ends are clamped first. The
// upper literal rounds to 2^63, one past the largest int64. NaN passes both tests, so callers must
// rule it out beforehand.
std::int64_t saturate(double number) {
  if (number >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (number <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(number);
}

// The width is a minimum: 7 at width 2 gives "07", while 2024 at width 2 stays "2024".
std::string padded(std::int64_t number, std::size_t width) {
  std::string digits = std::to_string(number);
  return digits.size() < width ? std::string(width - digits.size(), '0') + digits : digits;
}

struct DateParts {
  std::int64_t year, month, day, weekday, hours, minutes, seconds;
};

// Calls the getters by name and does not check the object's class, so an object with these seven
// methods passes as a date. The calls can run script code and return any number, which is why
// later code cannot assume a month of 0 to 11.
bool date_parts(JSContext* cx, JS::HandleValue date, DateParts& parts) {
  if (!date.isObject()) return type_error(cx, "util.printd needs a Date");
  JS::RootedObject object(cx, &date.toObject());
  const char* const methods[] = {"getFullYear", "getMonth",   "getDate",   "getDay",
                                 "getHours",    "getMinutes", "getSeconds"};
  // Must stay in the same order as the method names above, since one index walks both arrays.
  std::int64_t* slots[] = {&parts.year,  &parts.month,   &parts.day,    &parts.weekday,
                           &parts.hours, &parts.minutes, &parts.seconds};
  JS::RootedValue method(cx);
  JS::RootedValue result(cx);
  for (std::size_t i = 0; i < 7; ++i) {
    if (!JS_GetProperty(cx, object, methods[i], &method)) return false;
    if (!method.isObject() || !JS::IsCallable(&method.toObject())) return type_error(cx, "util.printd needs a Date");
    double number = 0;
    if (!JS::Call(cx, object, method, JS::HandleValueArray::empty(), &result) || !JS::ToNumber(cx, result, &number)) {
      return false;
    }
    // An invalid Date returns NaN from its getters; it has to stop here because saturate cannot
    // take NaN.
    if (std::isnan(number)) return type_error(cx, "invalid date");
    *slots[i] = saturate(number);
  }
  return true;
}

// Reads the format as runs of one repeated letter, the run's length choosing the form. For 5 March
// 2024 (month 2), "m" gives "3", "mm" "03", "mmm" "Mar" and "mmmm" "March". Longer runs act like
// the longest form, and the whole run is consumed.
std::string format_date(const std::string& format, const DateParts& d) {
  std::string out;
  std::size_t at = 0;
  while (at < format.size()) {
    const char c = format[at];
    std::size_t run = 1;
    while (at + run < format.size() && format[at + run] == c) ++run;
    const std::size_t fill = run >= 2 ? 2 : 1;
    switch (c) {
      case 'y': out += run >= 4 ? padded(d.year, 4) : padded(d.year % 100, 2); break;
      case 'm': {
        // The unsigned cast keeps the remainder within 0 to 11 even for a negative month, where a
        // signed one could index before the table.
        const std::string name = kMonths[static_cast<std::uint64_t>(d.month) % 12];
        // Months count from 0, hence the 1 added; a month saturated at the maximum is left as it
        // is, since adding would overflow.
        const std::int64_t number = d.month == std::numeric_limits<std::int64_t>::max() ? d.month : d.month + 1;
        out += run >= 4 ? name : run == 3 ? name.substr(0, 3) : padded(number, fill);
        break;
      }
      case 'd': {
        const std::string name = kWeekdays[static_cast<std::uint64_t>(d.weekday) % 7];
        out += run >= 4 ? name : run == 3 ? name.substr(0, 3) : padded(d.day, fill);
        break;
      }
      case 'H': out += padded(d.hours, fill); break;
      case 'M': out += padded(d.minutes, fill); break;
      case 's': out += padded(d.seconds, fill); break;
      // Twelve-hour clock: 0 and 12 both show 12, and 14 shows 2.
      case 'h': out += padded(d.hours % 12 == 0 ? 12 : d.hours % 12, fill); break;
      case 't': out += run >= 2 ? (d.hours < 12 ? "am" : "pm") : (d.hours < 12 ? "a" : "p"); break;
      case '\\':
        // The next character, copied whole; a final backslash is copied.
        if (at + 1 < format.size()) {
          std::size_t next = at + 1;
          base::utf8::next_char(format, next);
          out += format.substr(at + 1, next - at - 1);
          at = next;
        } else {
          out += c;
          ++at;
        }
        // Skips the step by `run` below, because this case and the default have moved `at`
        // themselves.
        continue;
      default:
        out += c;
        ++at;
        continue;
    }
    at += run;
  }
  return out;
}

bool util_printd(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string format;
  if (args.get(0).isNumber()) {
    const double number = args.get(0).toNumber();
    // The number is cut toward zero and NaN counts as 0. For 5 March 2024, 14:05:09, format 0
    // gives "D:20240305140509", 1 gives "2024.03.05 14:05:09", and any other number gives "3/5/24
    // 2:05:09 pm".
    const std::int64_t which = std::isnan(number) ? 0 : saturate(number);
    format = which == 0 ? "D:yyyymmddHHMMss" : which == 1 ? "yyyy.mm.dd HH:MM:ss" : "m/d/yy h:MM:ss tt";
  } else if (!value_to_text(cx, args.get(0), format)) {
    return false;
  }
  DateParts parts{};
  if (!date_parts(cx, args.get(1), parts)) return false;
  return set_text(cx, format_date(format, parts), args.rval());
}

enum class CaseMode { Keep, Lower, Upper };

void append_cased(std::string& out, char32_t c, CaseMode mode) {
  if (mode == CaseMode::Keep) {
    base::utf8::append(out, c);
    return;
  }
  // A mapping may yield several characters, as "ß" becomes "SS" in upper case, so the output can
  // be longer than the source.
  for (char32_t m : mode == CaseMode::Upper ? upper_case(c) : lower_case(c)) base::utf8::append(out, m);
}

// Walks the picture once while `from` moves only forward through the source. The picture "(999)
// 999-9999" with "5551234567" gives "(555) 123-4567", and ">?<*" with "hELLO" gives "Hello". When
// the source runs out, literals are still copied: "99-99" with "12" gives "12-".
bool util_printx(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string picture_text;
  std::string source_text;
  if (!value_to_text(cx, args.get(0), picture_text) || !value_to_text(cx, args.get(1), source_text)) return false;
  const std::u32string picture = base::utf8::decode(picture_text);
  const std::u32string source = base::utf8::decode(source_text);
  std::size_t from = 0;
  CaseMode mode = CaseMode::Keep;
  std::string out;
  // Copies the next source character that passes `wanted`.
  auto copy_next = [&](auto wanted) {
    while (from < source.size() && !wanted(source[from])) ++from;
    if (from < source.size()) append_cased(out, source[from++], mode);
  };
  for (std::size_t at = 0; at < picture.size(); ++at) {
    const char32_t c = picture[at];
    switch (c) {
      case U'?': copy_next([](char32_t) { return true; }); break;
      case U'A': copy_next(is_alphabetic); break;
      case U'X': copy_next(is_alphanumeric); break;
      case U'9': copy_next([](char32_t s) { return s >= U'0' && s <= U'9'; }); break;
      case U'*':
        while (from < source.size()) append_cased(out, source[from++], mode);
        break;
      case U'<': mode = CaseMode::Lower; break;
      case U'>': mode = CaseMode::Upper; break;
      case U'=': mode = CaseMode::Keep; break;
      // Takes the next picture character literally and steps over it, so "\\9" prints a 9; a
      // backslash at the end prints itself. The case mode does not apply to literals.
      case U'\\': base::utf8::append(out, at + 1 < picture.size() ? picture[++at] : c); break;
      default: base::utf8::append(out, c); break;
    }
  }
  return set_text(cx, out, args.rval());
}

}  // namespace

JSObject* util_object(JSContext* cx) {
  JS::RootedObject util(cx, JS_NewPlainObject(cx));
  if (!util ||
      !define_methods(cx, util, {{"printf", util_printf, 1}, {"printd", util_printd, 2}, {"printx", util_printx, 2}})) {
    return nullptr;
  }
  return util;
}

}  // namespace vl::js::detail
