#include "content/number_text.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

namespace vl::content {

namespace {

// Three decimals of the largest double: 309 integer digits, a sign, the
// point and the decimals fit with room to spare.
constexpr std::size_t kMaxFixedLength = 320;
constexpr double kZeroBelow = 0.0005;

}  // namespace

void append_number(std::string& out, double x) {
  if (!std::isfinite(x) || std::fabs(x) < kZeroBelow) {
    out += '0';
    return;
  }
  char buf[kMaxFixedLength];
  const std::to_chars_result res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 3);
  // Fixed notation with a precision always writes a point, so only
  // fraction digits are trimmed here.
  const char* end = res.ptr;
  while (end > buf && end[-1] == '0') --end;
  if (end > buf && end[-1] == '.') --end;
  const std::string_view text(buf, static_cast<std::size_t>(end - buf));
  out += text == "-0" ? std::string_view("0") : text;
}

std::string format_number(double x) {
  std::string out;
  append_number(out, x);
  return out;
}

}  // namespace vl::content
