#include "asciihex.hpp"

#include "pdf_chars.hpp"

namespace vl::filters::asciihex {
namespace {
constexpr std::string_view kName = "ASCIIHexDecode";
}  // namespace

std::optional<std::uint8_t> hex_digit(std::uint8_t b) {
  if (b >= '0' && b <= '9') return static_cast<std::uint8_t>(b - '0');
  if (b >= 'A' && b <= 'F') return static_cast<std::uint8_t>(b - 'A' + 10);
  if (b >= 'a' && b <= 'f') return static_cast<std::uint8_t>(b - 'a' + 10);
  return std::nullopt;
}

StepResult decode(base::ByteSpan input, std::uint64_t limit) {
  base::ByteVec out;
  out.reserve(detail::presize(input.size() / 2, limit));
  int high = -1;  // a first digit waiting for its pair
  for (std::size_t i = 0; i < input.size(); ++i) {
    const std::uint8_t b = input[i];
    if (is_pdf_whitespace(b)) continue;
    if (b == '>') break;
    const auto digit = hex_digit(b);
    if (!digit) {
      return detail::corrupt(kName,
                             "invalid character 0x" + detail::hex_byte(b) + " at offset " + std::to_string(i),
                             std::move(out));
    }
    if (high < 0) {
      high = *digit;
      continue;
    }
    if (detail::passes_limit(out.size(), 1, limit)) return detail::limit_exceeded(limit);
    out.push_back(static_cast<std::uint8_t>(high << 4 | *digit));
    high = -1;
  }
  if (high >= 0) {
    if (detail::passes_limit(out.size(), 1, limit)) return detail::limit_exceeded(limit);
    out.push_back(static_cast<std::uint8_t>(high << 4));
  }
  return out;
}

}  // namespace vl::filters::asciihex
