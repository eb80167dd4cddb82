// The text of a number in content the program writes itself (appearance
// streams, page decorations): short, locale-free and always a valid number
// token.
#pragma once

#include <string>

namespace vl::content {

// The value rounded to `decimals` places (0 to 6; three unless a format asks
// for fewer or more), then trailing zeros and a trailing point are removed
// ("1.5", "2", "0.123"); "-0" never appears. A value that is not finite
// gives "0": "inf" or "nan" would be a syntax error in content, and such
// values only come from damaged or hostile input.
std::string format_number(double x, int decimals = 3);
// The same text appended to out.
void append_number(std::string& out, double x, int decimals = 3);

}  // namespace vl::content
