// The names of FormCalc's built-in functions, in the order they are matched.
#pragma once

#include <array>
#include <string_view>

namespace vl::js::formcalc {

// Compile-time table of names, shared as one object by every source that includes it. The declared
// size must move with the list: a 66th name under size 65 fails to compile, while a dropped name
// still compiles and leaves an empty string at the end. Entries are all lower case, so an exact
// comparison misses "Sum", and they are not sorted, so a binary search would not work.
inline constexpr std::array<std::string_view, 65> BUILTIN_NAMES = {
    "abs",     "ceil",         "floor",    "mod",          "round",    "count",      "sum",         "avg",
    "max",     "min",          "choose",   "exists",       "hasvalue", "oneof",      "within",      "at",
    "concat",  "left",         "right",    "len",          "lower",    "upper",      "ltrim",       "rtrim",
    "space",   "str",          "substr",   "stuff",        "replace",  "wordnum",    "uuid",        "encode",
    "decode",  "format",       "parse",    "date",         "time",     "date2num",   "isodate2num", "num2date",
    "datefmt", "localdatefmt", "timefmt",  "localtimefmt", "num2time", "num2gmtime", "time2num",    "isotime2num",
    "fv",      "pv",           "pmt",      "term",         "cterm",    "rate",       "npv",         "ipmt",
    "ppmt",    "apr",          "unittype", "unitvalue",    "ref",      "eval",       "get",         "post",
    "put"};

}  // namespace vl::js::formcalc
