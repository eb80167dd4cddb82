// util.printf, and its number formatting apart from the script engine so
// that tests can hold it against exact decimal rounding.
#pragma once

#include <jsapi.h>

#include <string>

namespace vl::js::detail {

// |value| in plain decimal with exactly `precision` digits after the point,
// the exact double rounded half to even; "NaN", "inf".
std::string fixed_decimal(double value, unsigned precision);

// Digits grouped by separator style: 0 "1,234.5", 2 "1.234,5", 3 "1234,5",
// any other "1234.5".
std::string group_digits(const std::string& digits, int style);

// util.printf(format, values...).
bool util_printf(JSContext* cx, unsigned argc, JS::Value* vp);

}  // namespace vl::js::detail
