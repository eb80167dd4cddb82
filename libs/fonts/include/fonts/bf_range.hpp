// A ToUnicode range whose destination is a string: consecutive codes map to
// consecutive texts by stepping the destination's last UTF-16 unit.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vl::fonts {

struct BfRange {
  // The destination string's bytes taken two at a time, high byte first; a
  // final odd byte is the high byte of a last unit whose low byte is 0.
  std::vector<std::uint16_t> destination;
  std::uint32_t first_code = 0;
  std::uint32_t last_code = 0;
  // Definition order across single mappings and ranges of the CMap.
  std::uint32_t order = 0;

  // Text of a code: the destination with (code - first_code) mod 65536 added
  // to its last unit (mod 65536), decoded as UTF-16 (lone surrogates become
  // U+FFFD). Codes below first_code use offset 0.
  std::string text_for(std::uint32_t code) const;

  // The lowest code of this range whose text is exactly ch and that accept
  // takes (the font checks that it can draw the code), or none.
  std::optional<std::uint32_t> code_for(char32_t ch, const std::function<bool(std::uint32_t)>& accept) const;
};

}  // namespace vl::fonts
