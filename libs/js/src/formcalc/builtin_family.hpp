// The built-in functions by family; the dispatcher in builtins.cpp holds
// the one table of names.
#pragma once

#include <cstdint>
#include <string>

#include "js/formcalc/interpreter.hpp"

namespace vl::js::formcalc::detail {

using BuiltinResult = Evaluated<Value>;
using BuiltinFn = BuiltinResult (*)(Interpreter&, const Arguments&, const std::string& name);

// Text functions.
BuiltinResult builtin_at(Interpreter&, const Arguments&, const std::string&);
// The unnamed string is the function name as the script spelled it, not lower-cased. It lets one
// function serve several table entries and still name the right one in an error.
BuiltinResult builtin_concat(Interpreter&, const Arguments&, const std::string&);
BuiltinResult builtin_left(Interpreter&, const Arguments&, const std::string&);
BuiltinResult builtin_right(Interpreter&, const Arguments&, const std::string&);
BuiltinResult builtin_len(Interpreter&, const Arguments&, const std::string&);
BuiltinResult builtin_lower(Interpreter&, const Arguments&, const std::string&);
BuiltinResult builtin_upper(Interpreter&, const Arguments&, const std::string&);
BuiltinResult builtin_ltrim(Interpreter&, const Arguments&, const std::string&);
BuiltinResult builtin_rtrim(Interpreter&, const Arguments&, const std::string&);
BuiltinResult builtin_space(Interpreter&, const Arguments&, const std::string&);
BuiltinResult builtin_str(Interpreter&, const Arguments&, const std::string&);
BuiltinResult builtin_substr(Interpreter&, const Arguments&, const std::string&);
BuiltinResult builtin_stuff(Interpreter&, const Arguments&, const std::string&);
BuiltinResult builtin_replace(Interpreter&, const Arguments&, const std::string&);
BuiltinResult builtin_wordnum(Interpreter&, const Arguments&, const std::string&);
BuiltinResult builtin_uuid(Interpreter&, const Arguments&, const std::string&);
BuiltinResult builtin_encode(Interpreter&, const Arguments&, const std::string&);
BuiltinResult builtin_decode(Interpreter&, const Arguments&, const std::string&);

// Dates, times and pictures.
BuiltinResult builtin_format(Interpreter&, const Arguments&, const std::string&);
// Takes the picture first and the text second. A date comes back as YYYY-MM-DD text, anything else
// as a number, and input that does not fit gives null.
BuiltinResult builtin_parse(Interpreter&, const Arguments&, const std::string&);
// Takes no notice of its arguments and counts days in UTC, on the same scale as date2num, so the
// two can be subtracted.
BuiltinResult builtin_date(Interpreter&, const Arguments&, const std::string&);
// Milliseconds since midnight UTC, the unit num2time reads and time2num returns.
BuiltinResult builtin_time(Interpreter&, const Arguments&, const std::string&);
// The second argument is an optional picture. Text that fits no picture gives 0, not null or an
// error.
BuiltinResult builtin_date2num(Interpreter&, const Arguments&, const std::string&);
// Unlike date2num this takes no picture from the script; further arguments are not read.
BuiltinResult builtin_isodate2num(Interpreter&, const Arguments&, const std::string&);
// A number that is not finite, or is 10^8 or more in magnitude, gives null.
BuiltinResult builtin_num2date(Interpreter&, const Arguments&, const std::string&);
// Returns a picture, not a formatted date; the result can be handed to num2date. The table also
// lists it as localdatefmt, with no difference by locale.
BuiltinResult builtin_datefmt(Interpreter&, const Arguments&, const std::string&);
// Returns the same picture for every style, also under the name localtimefmt.
BuiltinResult builtin_timefmt(Interpreter&, const Arguments&, const std::string&);
// Also serves num2gmtime, since the time it writes has no zone shift.
BuiltinResult builtin_num2time(Interpreter&, const Arguments&, const std::string&);
// Also serves isotime2num; both read colon-separated hours, minutes and seconds.
BuiltinResult builtin_time2num(Interpreter&, const Arguments&, const std::string&);

// Financial functions.
BuiltinResult builtin_fv(Interpreter&, const Arguments&, const std::string&);
// An entry for a family function goes into the dispatch table and its name into BUILTIN_NAMES at
// the same position, or the build stops at the static_assert.
BuiltinResult builtin_pv(Interpreter&, const Arguments&, const std::string&);
BuiltinResult builtin_pmt(Interpreter&, const Arguments&, const std::string&);
BuiltinResult builtin_term(Interpreter&, const Arguments&, const std::string&);
BuiltinResult builtin_cterm(Interpreter&, const Arguments&, const std::string&);
BuiltinResult builtin_rate(Interpreter&, const Arguments&, const std::string&);
BuiltinResult builtin_npv(Interpreter&, const Arguments&, const std::string&);
BuiltinResult builtin_ipmt(Interpreter&, const Arguments&, const std::string&);
BuiltinResult builtin_ppmt(Interpreter&, const Arguments&, const std::string&);
BuiltinResult builtin_apr(Interpreter&, const Arguments&, const std::string&);

}  // namespace vl::js::formcalc::detail

namespace vl::js::formcalc {

// English words for 0 to 10^12; with dollars, "... Dollars And 05 Cents".
std::string number_to_words(double number, bool with_dollars);
std::string words_below_thousand(std::uint64_t w);

}  // namespace vl::js::formcalc
