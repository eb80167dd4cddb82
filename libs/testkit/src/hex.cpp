/*
 * Turns bytes into lowercase hex text and back, two digits per byte with the high half first.
 */
#include "testkit/hex.hpp"

#include <cstdint>

namespace vl::testkit {
namespace {

// Expects a hex digit of either case; whatever is not 0-9 or a-f is computed as if it were A-F.
std::uint8_t nibble(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  return static_cast<std::uint8_t>(c - 'A' + 10);
}

}  // namespace

std::string to_hex(base::ByteSpan bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const std::uint8_t b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

base::ByteVec from_hex(std::string_view hex) {
  base::ByteVec out;
  out.reserve(hex.size() / 2);
  // Testing i + 1 keeps each pair inside the text, so an odd last digit is dropped: "abc" gives
  // the single byte 0xab.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(nibble(hex[i]) << 4 | nibble(hex[i + 1])));
  }
  return out;
}

}  // namespace vl::testkit
