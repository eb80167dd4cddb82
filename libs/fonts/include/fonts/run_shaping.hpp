// Text runs shaped by HarfBuzz in any face the caller holds (an interface
// face read from an installed font): the glyphs and their places in font
// units, for a script whose letters join, stack or reorder (Telugu,
// Devanagari). HarfBuzz is opened on first use, as for Arabic.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/bytes.hpp"

namespace vl::fonts {

// A glyph as HarfBuzz placed it, in the face's font units (y up); glyph 0
// is the face's missing glyph.
struct RunGlyph {
  std::uint32_t glyph_id = 0;
  std::int32_t x_advance = 0;
  std::int32_t x_offset = 0;
  std::int32_t y_offset = 0;

  friend bool operator==(const RunGlyph&, const RunGlyph&) = default;
  friend auto operator<=>(const RunGlyph&, const RunGlyph&) = default;
};

// Each run's glyphs in drawing order, the direction, script and language
// guessed from its text; none when HarfBuzz cannot be opened or the bytes
// hold no face at that index. A run longer than kMaxShapedTextBytes gives
// no glyphs.
std::optional<std::vector<std::vector<RunGlyph>>> shape_runs(base::ByteSpan face, unsigned index,
                                                             std::span<const std::string> runs);

}  // namespace vl::fonts
