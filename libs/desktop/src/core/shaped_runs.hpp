// Runs of a script whose letters join, stack or reorder (Telugu,
// Devanagari), as the toolkit draws them: shaped by HarfBuzz between
// frames, each placed glyph given a private-use character of its own and
// baked into every font as that character, so that the toolkit's drawing,
// measuring and wrapping take a shaped run as a string of them. Latin, CJK
// and the rest never reach the shaper.
#pragma once

#include <imgui.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "base/bytes.hpp"
#include "fonts/run_shaping.hpp"

namespace vl::desktop::theme {

// Private-use characters past the icon font's, one per placed glyph.
inline constexpr char32_t kFirstShaped = 0xF300;
inline constexpr char32_t kLastShaped = 0xF8FF;

// A glyph a shaped run is drawn with: the face it comes from (bytes the
// context's font set holds) and HarfBuzz's placing.
struct ShapedGlyph {
  base::ByteSpan face;
  int index = 0;
  fonts::RunGlyph glyph;
};

struct ShapedRuns {
  std::set<std::string> asked;  // shown since the last look, not shaped yet
  // Each run shaped: the characters it is drawn as, none when it could not
  // be shaped (drawn as its own characters).
  std::map<std::string, std::optional<std::string>> drawn;
  std::vector<ShapedGlyph> glyphs;  // the glyph of character kFirstShaped + i
  std::map<std::tuple<const std::uint8_t*, int, fonts::RunGlyph>, char32_t> characters;
};

// Notes the text's runs that are not shaped yet, for the next look.
void note_runs(ShapedRuns& runs, std::string_view text);

// A face a run may be shaped with, in the order the fonts take faces.
struct ShapingFace {
  base::ByteSpan data;
  int index = 0;
};

// Shapes the runs asked for with the first face that maps each one's first
// character; a run no face maps yet waits unless its character is known to
// be missing. True when glyphs were added, which the fonts then bake.
bool shape_asked_runs(ShapedRuns& runs, std::span<const ShapingFace> faces,
                      const std::function<bool(char32_t)>& missing);

// The shaped glyphs rendered into an atlas of their own holding one font
// (baseline at 0), for stacking after a font's pieces; pixels gives the
// size each glyph's face is baked at in that font. None without glyphs.
std::unique_ptr<ImFontAtlas> shaped_part(std::span<const ShapedGlyph> glyphs,
                                         const std::function<float(const ShapedGlyph&)>& pixels, int padding);

}  // namespace vl::desktop::theme
