/*
 * Defines on the global the native functions that scripts call to read numbers and dates, merge
 * keystrokes, calculate, format and check values. The natives turn script values into C++ text or
 * numbers, fetch the host state and the current `event` object where they need them, and answer
 * through the return value or by changing the event's properties. The format, keystroke and range
 * natives rebuild their own call as text and hand it to the host's rules, leaving the event alone
 * when the rule is not set. A native returning false stops the calling script; an unreadable value
 * is not such a failure.
 */
#include "host/af_helpers.hpp"

#include <js/Array.h>
#include <js/Conversions.h>
#include <js/Date.h>
#include <js/String.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/utf8.hpp"
#include "host/host_state.hpp"
#include "host/natives.hpp"
#include "js/limits.hpp"
#include "spidermonkey/context.hpp"
#include "spidermonkey/values.hpp"
#include "text_cut.hpp"

namespace vl::js::detail {

namespace {

// Copies the trimmed text because strtod needs a terminating zero, which a view does not promise.
// The whole text must be consumed: "12.5" gives 12.5, while "12abc" stops after two characters and
// gives none. Text that strtod reads as infinite or as no number, such as "1e999" or "nan", gives
// none too.
std::optional<double> plain_number(std::string_view text) {
  const std::string trimmed(base::utf8::trim(text));
  if (trimmed.empty()) return std::nullopt;
  char* end = nullptr;
  const double number = std::strtod(trimmed.c_str(), &end);
  if (end != trimmed.c_str() + trimmed.size() || !std::isfinite(number)) return std::nullopt;
  return number;
}

// A typed number as the form library reads it, else as plain decimal.
std::optional<double> read_number(const HostState& host, std::string_view text) {
  // Blank text is settled here, so the rule is never asked about it. Where a parse_number rule is
  // set its answer is final: plain_number is not tried after it.
  if (base::utf8::trim(text).empty()) return std::nullopt;
  if (host.rules && host.rules->parse_number) return host.rules->parse_number(text);
  return plain_number(text);
}

// AFMakeNumber's reading: a number as it is; a text that reads as one;
// anything else none.
bool make_number(JSContext* cx, const HostState& host, JS::HandleValue value, std::optional<double>& out) {
  // Clears whatever the caller held, so an empty `out` with a true return means "no number". A
  // false return is kept for a failed string conversion.
  out.reset();
  if (value.isNumber()) {
    out = value.toNumber();
    return true;
  }
  // Booleans, null, undefined and objects end here with none. Objects are not converted, so no
  // toString or valueOf of the script runs.
  if (!value.isString()) return true;
  std::string text;
  if (!string_to_utf8(cx, value.toString(), text)) return false;
  out = read_number(host, text);
  return true;
}

// The script's event, as the global `event` holds it now; null when it
// holds no object.
bool current_event(JSContext* cx, JS::MutableHandleObject event) {
  // The property is read afresh on each call, so an `event` that the script has replaced is the
  // one used. Callers must test for null as well as for a false return.
  JS::RootedObject global(cx, JS::CurrentGlobalOrNull(cx));
  JS::RootedValue value(cx);
  if (!JS_GetProperty(cx, global, "event", &value)) return false;
  event.set(value.isObject() ? &value.toObject() : nullptr);
  return true;
}

// The read may run a getter of the script, and the conversion may fail too; either one gives false
// and the caller must stop.
bool property_text(JSContext* cx, JS::HandleObject object, const char* name, std::string& out) {
  JS::RootedValue value(cx);
  return JS_GetProperty(cx, object, name, &value) && value_to_text(cx, value, out);
}

bool set_property_text(JSContext* cx, JS::HandleObject object, const char* name, std::string_view text) {
  JS::RootedValue value(cx);
  return set_text(cx, text, &value) && JS_SetProperty(cx, object, name, value);
}

// The event refuses its value: rc false and the message shown.
bool refuse(JSContext* cx, HostState& host, JS::HandleObject event, std::string message) {
  // Sets rc before adding the message, so a failed property write leaves no message behind.
  JS::RootedValue no(cx, JS::FalseValue());
  if (!JS_SetProperty(cx, event, "rc", no)) return false;
  host.add_message(std::move(message));
  return true;
}

bool af_make_number(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  HostState* host = host_state(cx);
  if (!host) return false;
  std::optional<double> number;
  if (!make_number(cx, *host, args.get(0), number)) return false;
  if (number) {
    args.rval().setNumber(*number);
  } else {
    args.rval().setNull();
  }
  return true;
}

// Collects each unbroken run of ASCII digits as text, so leading zeros survive: "a012b3.4" gives
// "012", "3" and "4". Signs and points only separate runs. With the added zero, ".5" becomes "0.5"
// and gives "0" and "5".
bool af_extract_nums(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string text;
  if (!value_to_text(cx, args.get(0), text)) return false;
  // A leading point is a fraction of a whole number left out.
  if (text.starts_with('.') || text.starts_with(',')) text.insert(0, "0");
  std::vector<std::string> runs;
  for (std::size_t at = 0; at < text.size();) {
    // Works byte by byte; the bytes of a multi-byte UTF-8 character are never ASCII digits, so
    // they act as separators.
    if (text[at] < '0' || text[at] > '9') {
      ++at;
      continue;
    }
    const std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    // At the array limit the remaining runs are dropped without an error, and the script gets
    // those found so far.
    if (runs.size() == kMaxArrayLength) break;
    runs.push_back(text.substr(start, at - start));
  }
  // Text without digits gives null, not an empty array.
  if (runs.empty()) {
    args.rval().setNull();
    return true;
  }
  JSObject* array = new_text_array(cx, runs);
  if (!array) return false;
  args.rval().setObject(*array);
  return true;
}

// A property of the event read as a position within a text of length
// `length`.
bool position(JSContext* cx, JS::HandleObject event, const char* name, std::size_t length, std::size_t& out) {
  JS::RootedValue value(cx);
  double number = 0;
  if (!JS_GetProperty(cx, event, name, &value) || !JS::ToNumber(cx, value, &number)) return false;
  // The cap at `length` keeps the substring calls of af_merge_change inside the text, whatever
  // number the script stored.
  out = std::min(index_from_number(number), length);
  return true;
}

// Builds the text as it would stand after the keystroke: the selected part of the value is
// replaced by the change. With value "abcd", change "X", selStart 1 and selEnd 3 the result is "a"
// + "X" + "d" = "aXd". The event itself is not changed.
bool af_merge_change(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject event(cx, args.get(0).isObject() ? &args.get(0).toObject() : nullptr);
  // An object passed as argument is preferred; the global event is looked up only without one.
  if (!event && !current_event(cx, &event)) return false;
  if (!event) {
    args.rval().set(JS_GetEmptyStringValue(cx));
    return true;
  }
  JS::RootedValue value(cx);
  if (!JS_GetProperty(cx, event, "value", &value)) return false;
  // Null and undefined become empty text here, since ToString would give the words "null" and
  // "undefined".
  JS::RootedString text(cx, value.isNullOrUndefined() ? JS_GetEmptyString(cx) : JS::ToString(cx, value));
  if (!text || !JS_GetProperty(cx, event, "willCommit", &value)) return false;
  // On commit there is no pending keystroke to merge, so the value is returned as it is and the
  // change is not read.
  if (JS::ToBoolean(value)) {
    args.rval().setString(text);
    return true;
  }
  if (!JS_GetProperty(cx, event, "change", &value)) return false;
  JS::RootedString change(cx, value.isNullOrUndefined() ? JS_GetEmptyString(cx) : JS::ToString(cx, value));
  if (!change) return false;
  // Lengths and positions count the engine's UTF-16 units, as the script does; converting to UTF-8
  // first would shift them after a non-ASCII character.
  const std::size_t length = JS_GetStringLength(text);
  std::size_t start = 0;
  std::size_t end = 0;
  if (!position(cx, event, "selStart", length, start) || !position(cx, event, "selEnd", length, end)) return false;
  // An end before the start becomes an empty selection at the start: 3 and 1 turn into 3 and 3, a
  // plain insertion. Without this, prefix and postfix would overlap.
  end = std::max(start, end);
  JS::RootedString prefix(cx, JS_NewDependentString(cx, text, 0, start));
  JS::RootedString postfix(cx, JS_NewDependentString(cx, text, end, length - end));
  if (!prefix || !postfix) return false;
  JS::RootedString merged(cx, JS_ConcatStrings(cx, prefix, change));
  if (!merged) return false;
  merged = JS_ConcatStrings(cx, merged, postfix);
  if (!merged) return false;
  args.rval().setString(merged);
  return true;
}

bool af_parse_date_ex(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string text;
  std::string pattern;
  if (!value_to_text(cx, args.get(0), text) || !value_to_text(cx, args.get(1), pattern)) return false;
  HostState* host = host_state(cx);
  if (!host) return false;
  // Stays empty when no date rule is set, so the script gets null just as for text that does not
  // fit the pattern.
  std::optional<FormDate> date;
  if (host->rules && host->rules->parse_date) date = host->rules->parse_date(text, pattern);
  if (!date) {
    args.rval().setNull();
    return true;
  }
  // The engine counts months from 0 and FormDate from 1, hence the subtraction: March is 3 in the
  // record and 2 here.
  JSObject* object =
      JS::NewDateObject(cx, date->year, static_cast<int>(date->month) - 1, static_cast<int>(date->day),
                        static_cast<int>(date->hour), static_cast<int>(date->minute), static_cast<int>(date->second));
  if (!object) return false;
  args.rval().setObject(*object);
  return true;
}

// One of the five operations on two numbers; none for another code.
std::optional<double> combine(std::string_view op, double a, double b) {
  // AVG only adds, so that a running total can be folded one number at a time; the caller divides
  // at the end.
  if (op == "SUM" || op == "AVG") return a + b;
  if (op == "PRD") return a * b;
  if (op == "MIN") return std::min(a, b);
  if (op == "MAX") return std::max(a, b);
  return std::nullopt;
}

std::string upper_ascii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Operands that do not read as numbers count as 0, while an unknown operation gives null. The code
// is upper-cased first, so "avg" works: with 4 and 8, combine gives 12 and the division below
// makes it 6.
bool af_simple(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string op;
  if (!value_to_text(cx, args.get(0), op)) return false;
  HostState* host = host_state(cx);
  if (!host) return false;
  std::optional<double> a;
  std::optional<double> b;
  if (!make_number(cx, *host, args.get(1), a) || !make_number(cx, *host, args.get(2), b)) return false;
  op = upper_ascii(op);
  const std::optional<double> result = combine(op, a.value_or(0), b.value_or(0));
  if (!result) {
    args.rval().setNull();
    return true;
  }
  args.rval().setNumber(op == "AVG" ? *result / 2 : *result);
  return true;
}

// The field names of AFSimple_Calculate: an array's items, or a text split
// at its commas.
bool calculation_names(JSContext* cx, JS::HandleValue value, std::vector<std::string>& names) {
  // Stays false for values that are not objects, which then take the text path.
  bool is_array = false;
  if (value.isObject() && !JS::IsArrayObject(cx, value, &is_array)) return false;
  if (is_array) return text_list_from_value(cx, value, names);
  std::string text;
  if (!value_to_text(cx, value, text)) return false;
  // The position moves one past each comma, and past the end after the last piece, which ends the
  // loop. Pieces are trimmed and empty ones skipped: "a, b,,c" gives "a", "b" and "c".
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string_view piece = base::utf8::trim(std::string_view(text).substr(start, comma - start));
    if (!piece.empty()) names.emplace_back(piece);
    start = comma + 1;
  }
  return true;
}

bool af_simple_calculate(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // This native never reads its callee, so the result slot they share can be set at the start.
  args.rval().setUndefined();
  std::string op;
  std::vector<std::string> names;
  if (!value_to_text(cx, args.get(0), op) || !calculation_names(cx, args.get(1), names)) return false;
  JS::RootedObject event(cx);
  if (!current_event(cx, &event)) return false;
  HostState* host = host_state(cx);
  if (!host) return false;
  op = upper_ascii(op);
  // The trial combine with zeros only tests whether the operation is known. With an unknown one,
  // or no event, the value is left untouched.
  if (!event || !combine(op, 0, 0)) return true;
  // Each named field, or the fields below a named group, counts once; a
  // value that is no number counts as 0.
  Context& context = Context::of(cx);
  // Empty until the first match, because starting from 0 would spoil some operations: PRD of 2 and
  // 3 would be 0, and MIN of 5 and 8 would be 0 too.
  std::optional<double> total;
  std::size_t count = 0;
  std::size_t steps = 0;
  for (const std::string& name : names) {
    // The point keeps the match on whole name parts: "total" takes in "total.a" but not "totals".
    const std::string prefix = name + ".";
    for (const FieldSnapshot& field : host->fields) {
      // `steps` runs on across the names, so many names over few fields still reach the check.
      // Returning false ends the script.
      if (++steps % kStepsBetweenChecks == 0 && !context.keep_running()) return false;
      if (field.name != name && !field.name.starts_with(prefix)) continue;
      // Reads only the first value of a field; a field without values adds a 0 and is counted.
      const double number = field.values.empty() ? 0 : read_number(*host, field.values.front()).value_or(0);
      total = total ? combine(op, *total, number) : number;
      ++count;
    }
  }
  // No matching field leaves 0. AVG divides by the fields counted, blanks included: 4, 8 and a
  // blank give 12 / 3 = 4.
  double result = total.value_or(0);
  if (op == "AVG" && count > 0) result /= static_cast<double>(count);
  JS::RootedValue value(cx, JS::NumberValue(result));
  return JS_SetProperty(cx, event, "value", value);
}

// A script value as a literal argument of an AF call text.
bool write_argument(JSContext* cx, JS::HandleValue value, std::string& out) {
  // 17 significant digits let a double be read back exactly, and the longest such text fits in 32
  // bytes. NaN and infinities have no literal form and are written as 0.
  if (value.isNumber()) {
    const double number = value.toNumber();
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", std::isfinite(number) ? number : 0.0);
    out += text;
    return true;
  }
  if (value.isBoolean()) {
    out += value.toBoolean() ? "true" : "false";
    return true;
  }
  std::string text;
  // Values that are neither number, boolean nor string, such as null or an object, leave `text`
  // empty and are written as "".
  if (value.isString() && !string_to_utf8(cx, value.toString(), text)) return false;
  // The cut comes before the escaping, so it cannot split an escape sequence; the written literal
  // may be longer than the limit.
  cut_after(text, kMaxAfArgumentChars);
  out += '"';
  for (const char c : text) {
    // Escaping quotes and backslashes keeps the text from ending its literal early and being read
    // as further arguments.
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
      out += escape;
    } else {
      out += c;
    }
  }
  out += '"';
  return true;
}

// "name(arguments);" from the call's own arguments, up to the first that
// is undefined (a missing argument keeps its default).
bool call_text(JSContext* cx, const JS::CallArgs& args, std::string_view name, std::string& out) {
  out = std::string(name) + "(";
  // Arguments after the first undefined one are dropped even if they have values: (2, 0,
  // undefined, 1) called on AFNumber_Format gives "AFNumber_Format(2, 0);".
  for (unsigned i = 0; i < args.length() && !args[i].isUndefined(); ++i) {
    if (i > 0) out += ", ";
    if (!write_argument(cx, args[i], out)) return false;
  }
  out += ");";
  return true;
}

// The format calls: the event's value becomes the text it shows.
bool af_format(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string name;
  std::string call;
  if (!captured_text(cx, args, name) || !call_text(cx, args, name, call)) return false;
  // The result takes the callee's place: set once the name is read.
  args.rval().setUndefined();
  JS::RootedObject event(cx);
  if (!current_event(cx, &event)) return false;
  HostState* host = host_state(cx);
  if (!host) return false;
  // Without an event object or a format rule the call succeeds and does nothing.
  if (!event || !host->rules || !host->rules->format_value) return true;
  std::string value;
  if (!property_text(cx, event, "value", value)) return false;
  const std::optional<std::string> shown = host->rules->format_value(call, value);
  // A rule that gives no text leaves the value as it was; that is not an error for the script.
  return !shown || set_property_text(cx, event, "value", *shown);
}

// The format call each keystroke call checks a committed value against.
std::string format_of_keystroke(std::string name) {
  // This one name is passed on unchanged; the others swap the nine letters of "Keystroke" for
  // "Format", so "AFDate_KeystrokeEx" becomes "AFDate_FormatEx".
  if (name == "AFSpecial_KeystrokeEx") return name;
  const std::size_t at = name.find("Keystroke");
  if (at != std::string::npos) name.replace(at, 9, "Format");
  return name;
}

// The keystroke calls: a committed value is checked and stored as the
// format keeps it; one that does not fit is refused with the message.
bool af_keystroke(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string name;
  std::string call;
  if (!captured_text(cx, args, name) || !call_text(cx, args, format_of_keystroke(name), call)) return false;
  args.rval().setUndefined();
  JS::RootedObject event(cx);
  if (!current_event(cx, &event)) return false;
  HostState* host = host_state(cx);
  if (!host) return false;
  if (!event || !host->rules || !host->rules->commit_value) return true;
  JS::RootedValue commit(cx);
  if (!JS_GetProperty(cx, event, "willCommit", &commit)) return false;
  // Before the commit, keystrokes pass unchecked, since a half-typed value need not fit the format
  // yet.
  if (!JS::ToBoolean(commit)) return true;
  std::string value;
  std::string field;
  if (!property_text(cx, event, "value", value) || !property_text(cx, event, "targetName", field)) return false;
  auto committed = host->rules->commit_value(call, field, value);
  // On refusal the event's value stays as typed; only rc and the message tell of it. On success
  // the rule's own spelling replaces the value.
  if (!committed.ok()) return refuse(cx, *host, event, committed.error());
  return set_property_text(cx, event, "value", *committed);
}

// Unlike the keystroke calls, it does not look at willCommit and never rewrites the value: the
// rule either gives a message, which refuses the event, or nothing.
bool af_range_validate(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  std::string call;
  if (!call_text(cx, args, "AFRange_Validate", call)) return false;
  JS::RootedObject event(cx);
  if (!current_event(cx, &event)) return false;
  HostState* host = host_state(cx);
  if (!host) return false;
  if (!event || !host->rules || !host->rules->validate) return true;
  std::string value;
  if (!property_text(cx, event, "value", value)) return false;
  if (auto message = host->rules->validate(call, value)) return refuse(cx, *host, event, std::move(*message));
  return true;
}

// The name goes in twice, as the function's name and as its captured text. That text is how one
// native serves many names: af_format and af_keystroke read it back to know which call was made.
bool define_captured(JSContext* cx, JS::HandleObject global, JSNative native, unsigned length, const char* name) {
  JS::RootedObject function(cx, function_with_text(cx, native, length, name, name));
  return function && JS_DefineProperty(cx, global, name, function, kMethodAttributes);
}

}  // namespace

// Stops at the first definition that fails and gives false; functions defined before that stay on
// the global.
bool install_af_helpers(JSContext* cx, JS::HandleObject global) {
  if (!define_methods(cx, global,
                      {{"AFMakeNumber", af_make_number, 1},
                       {"AFExtractNums", af_extract_nums, 1},
                       {"AFMergeChange", af_merge_change, 1},
                       {"AFParseDateEx", af_parse_date_ex, 2},
                       {"AFSimple", af_simple, 3},
                       {"AFSimple_Calculate", af_simple_calculate, 2},
                       {"AFRange_Validate", af_range_validate, 4}})) {
    return false;
  }
  // The numbers are the functions' declared lengths as scripts see them; they do not limit the
  // arguments, since call_text goes by those actually passed.
  const std::pair<const char*, unsigned> formats[] = {
      {"AFNumber_Format", 6}, {"AFPercent_Format", 2}, {"AFDate_Format", 1},   {"AFDate_FormatEx", 1},
      {"AFTime_Format", 1},   {"AFTime_FormatEx", 1},  {"AFSpecial_Format", 1}};
  for (auto [name, length] : formats) {
    if (!define_captured(cx, global, af_format, length, name)) return false;
  }
  const std::pair<const char*, unsigned> keystrokes[] = {
      {"AFNumber_Keystroke", 6}, {"AFPercent_Keystroke", 2}, {"AFDate_Keystroke", 1},    {"AFDate_KeystrokeEx", 1},
      {"AFTime_Keystroke", 1},   {"AFTime_KeystrokeEx", 1},  {"AFSpecial_Keystroke", 1}, {"AFSpecial_KeystrokeEx", 1}};
  for (auto [name, length] : keystrokes) {
    if (!define_captured(cx, global, af_keystroke, length, name)) return false;
  }
  return true;
}

}  // namespace vl::js::detail
