#include "content/number_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace vl::content {

namespace {

// Six decimals of the largest double: 309 integer digits, a sign, the point
// and the decimals fit with room to spare.
constexpr std::size_t kMaxFixedLength = 320;
constexpr int kMaxDecimals = 6;
// Half a unit of the last place: anything smaller rounds to zero.
constexpr double kZeroBelow[kMaxDecimals + 1] = {0.5, 0.05, 0.005, 0.0005, 0.00005, 0.000005, 0.0000005};

}  // namespace

void append_number(std::string& out, double x, int decimals) {
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  if (!std::isfinite(x) || std::fabs(x) < kZeroBelow[decimals]) {
    out += '0';
    return;
  }
  char buf[kMaxFixedLength];
  const std::to_chars_result res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
  // Only fraction digits are trimmed: with no decimals there is no point.
  const char* end = res.ptr;
  if (decimals > 0) {
    while (end > buf && end[-1] == '0') --end;
    if (end > buf && end[-1] == '.') --end;
  }
  const std::string_view text(buf, static_cast<std::size_t>(end - buf));
  out += text == "-0" ? std::string_view("0") : text;
}

std::string format_number(double x, int decimals) {
  std::string out;
  append_number(out, x, decimals);
  return out;
}

}  // namespace vl::content
