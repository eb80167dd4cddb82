/*
 * Pairs hexadecimal digits into bytes in one pass, holding a first digit in high until its partner
 * arrives. Corrupt input returns the bytes completed before it; passing the limit returns none.
 */
#include "asciihex.hpp"

#include "filters/byte_classes.hpp"

namespace vl::filters::asciihex {
namespace {
constexpr std::string_view kName = "ASCIIHexDecode";
}  // namespace

StepResult decode(base::ByteSpan input, std::uint64_t limit) {
  base::ByteVec out;
  out.reserve(detail::presize(input.size() / 2, limit));
  // Negative means no digit waits; 0 cannot mark that, being a valid digit.
  int high = -1;  // a first digit waiting for its pair
  for (std::size_t i = 0; i < input.size(); ++i) {
    const std::uint8_t b = input[i];
    if (is_whitespace(b)) continue;
    if (b == '>') break;
    const auto digit = hex_value(b);
    if (!digit) {
      return detail::corrupt(kName, "invalid character 0x" + detail::hex_byte(b) + " at offset " + std::to_string(i),
                             std::move(out));
    }
    if (high < 0) {
      high = *digit;
      continue;
    }
    // Tested when a byte is due, so white space or '>' after exactly limit bytes does no harm.
    if (detail::passes_limit(out.size(), 1, limit)) return detail::limit_exceeded(limit);
    out.push_back(static_cast<std::uint8_t>(high << 4 | *digit));
    high = -1;
  }
  // A missing last digit counts as 0: "4A7>" gives 0x4A and 0x70.
  if (high >= 0) {
    if (detail::passes_limit(out.size(), 1, limit)) return detail::limit_exceeded(limit);
    out.push_back(static_cast<std::uint8_t>(high << 4));
  }
  return out;
}

}  // namespace vl::filters::asciihex
