/*
 * Turns bytes of unknown encoding into UTF-8 text. A byte order mark settles the choice first;
 * without one, bytes that already form valid UTF-8 pass through, and the rest are read one byte at
 * a time as a Windows code page. Which of the two code pages applies is guessed once from the
 * whole input and then used for each byte.
 */
#include <algorithm>
#include <array>
#include <vector>

#include "base/utf8.hpp"
#include "create/text.hpp"
#include "fonts/simple_encoding.hpp"

namespace vl::create::text {

namespace {

std::string from_utf16(base::ByteSpan bytes, bool big_endian) {
  std::vector<std::uint16_t> units(bytes.size() / 2);
  for (std::size_t i = 0; i < units.size(); ++i) {
    std::uint8_t a = bytes[i * 2], b = bytes[i * 2 + 1];
    // The bytes 01 1E give 0x011E big-endian and 0x1E01 little-endian.
    units[i] = static_cast<std::uint16_t>(big_endian ? a << 8 | b : b << 8 | a);
  }
  std::string out = base::utf8::from_utf16(units);
  // An odd last byte can't form a unit, so it shows up as one replacement character.
  if (bytes.size() % 2) base::utf8::append(out, base::utf8::kReplacementChar);
  return out;
}

// Windows code pages 1252 and 1254 share everything but a few letters. The
// byte values the code page leaves undefined read as the C1 controls.
char32_t windows_char(std::uint8_t byte, bool turkish) {
  if (turkish) {
    switch (byte) {
      // Code page 1252 has letters at these two, so they must be caught before its table is
      // consulted below.
      case 0x8E:
      case 0x9E: return byte;
      case 0xD0: return U'\u011E';
      case 0xDD: return U'\u0130';
      case 0xDE: return U'\u015E';
      case 0xF0: return U'\u011F';
      case 0xFD: return U'\u0131';
      case 0xFE: return U'\u015F';
      default: break;
    }
  }
  if (byte < 0x80 || byte >= 0xA0) return byte;
  char32_t c = fonts::kWinAnsiEncoding[byte];
  // A zero entry marks an undefined byte.
  return c ? c : byte;
}

// One Western byte vetoes the guess even after Turkish ones: D0 alone gives true, D0 E1 gives
// false.
bool looks_turkish(base::ByteSpan bytes) {
  constexpr std::array<std::uint8_t, 6> kTurkish = {0xD0, 0xDD, 0xDE, 0xF0, 0xFD, 0xFE};
  constexpr std::array<std::uint8_t, 8> kWestern = {0xC1, 0xCD, 0xD3, 0xDA, 0xE1, 0xED, 0xF3, 0xFA};
  bool turkish = false;
  for (std::uint8_t b : bytes) {
    if (std::find(kWestern.begin(), kWestern.end(), b) != kWestern.end()) return false;
    turkish = turkish || std::find(kTurkish.begin(), kTurkish.end(), b) != kTurkish.end();
  }
  return turkish;
}

}  // namespace

std::string decode_bytes(base::ByteSpan bytes) {
  // The marks are tested before plain validity because a UTF-8 mark is itself valid UTF-8 and
  // would stay in the text.
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
    return base::utf8::lossy(bytes.subspan(3));
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return from_utf16(bytes.subspan(2), false);
  if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return from_utf16(bytes.subspan(2), true);
  if (base::utf8::is_valid(base::as_chars(bytes))) return std::string(base::as_chars(bytes));
  const bool turkish = looks_turkish(bytes);
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) base::utf8::append(out, windows_char(b, turkish));
  return out;
}

}  // namespace vl::create::text
