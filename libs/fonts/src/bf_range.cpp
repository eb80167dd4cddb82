/*
 * Converts between the codes of a range and their text, in both directions. text_for adds a code's
 * offset to the last UTF-16 unit of the destination; code_for solves the same sum backwards and
 * offers the code it finds to accept. Both count modulo 65536, so a change to the arithmetic of
 * one needs the matching change in the other.
 */
#include "fonts/bf_range.hpp"

#include <limits>

#include "base/utf8.hpp"

namespace vl::fonts {

namespace {

constexpr std::uint32_t kUnitCount = 0x10000;

bool decodes_to_replacement(std::uint32_t unit) { return (unit >= 0xD800 && unit <= 0xDFFF) || unit == 0xFFFD; }

// Distance from unit v to the next unit (mod 65536) that decodes to U+FFFD
// on its own: a surrogate or U+FFFD itself.
std::uint32_t distance_to_replacement(std::uint32_t v) {
  if (decodes_to_replacement(v)) return 0;
  if (v < 0xD800) return 0xD800 - v;
  if (v < 0xFFFD) return 0xFFFD - v;
  return 0x1D800 - v;  // 0xFFFE and 0xFFFF wrap round to 0xD800
}

}  // namespace

std::string BfRange::text_for(std::uint32_t code) const {
  // A code below the range takes offset 0 and reads as the destination itself.
  const std::uint32_t offset = (code >= first_code ? code - first_code : 0) % kUnitCount;
  std::vector<std::uint16_t> units = destination;
  // The sum wraps inside the last unit and carries nothing into the unit before it: 0xFFFF plus 2
  // gives 0x0001.
  if (!units.empty()) units.back() = static_cast<std::uint16_t>(units.back() + offset);
  return base::utf8::from_utf16(units);
}

std::optional<std::uint32_t> BfRange::code_for(char32_t ch, const std::function<bool(std::uint32_t)>& accept) const {
  // The highest offset, not the number of codes: 5..7 gives 2. A reversed range gives 0, which
  // leaves just first_code.
  const std::uint64_t count = last_code >= first_code ? last_code - first_code : 0;
  auto candidate = [&](std::uint64_t offset) -> std::optional<std::uint32_t> {
    const std::uint64_t code = std::uint64_t{first_code} + offset;
    if (offset > count || code > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(code);
  };
  if (destination.size() == 1 && ch != base::utf8::kReplacementChar) {
    if (ch > 0xFFFF) return std::nullopt;
    const std::uint32_t offset = (ch - destination[0] + kUnitCount) % kUnitCount;
    auto code = candidate(offset);
    if (code && accept(*code)) return code;
    return std::nullopt;
  }
  if (destination.size() == 1) {
    // Several units (all surrogates and U+FFFD) decode to U+FFFD: walk them.
    std::uint64_t offset = 0;
    while (offset <= count) {
      const std::uint32_t v = (destination[0] + offset) % kUnitCount;
      offset += distance_to_replacement(v);
      auto code = candidate(offset);
      if (!code) return std::nullopt;
      if (accept(*code)) return code;
      // Steps past the refused code; without this the distance would be 0 and the same code would
      // come up again.
      ++offset;
    }
    return std::nullopt;
  }
  if (destination.size() == 2) {
    if (ch < 0x10000) return std::nullopt;
    const std::uint32_t v = ch - 0x10000;
    // The offset moves the low surrogate alone, so the high one must match already. U+1F600 is
    // D83D DE00: destination D83D DDFE gives offset 2.
    if (0xD800 + v / 1024 != destination[0]) return std::nullopt;
    const std::uint32_t offset = (v % 1024 + 0xDC00 - destination[1] + kUnitCount) % kUnitCount;
    auto code = candidate(offset);
    if (code && accept(*code)) return code;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace vl::fonts
