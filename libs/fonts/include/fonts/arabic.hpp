// Arabic text drawn with the program's own Arabic face (the first face of
// the table that lists Arab): whether the face has a character, shaping a
// run into positioned glyphs (contextual forms, ligatures, marks, order),
// and the outline of one glyph by id. The face is prepared once per process
// on first use; every operation may run on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "fonts/outline.hpp"

namespace vl::fonts::arabic {

// A glyph's position in em relative to the origin of its cluster.
struct PlacedGlyph {
  std::uint32_t glyph_id = 0;
  double x = 0;
  double y = 0;
};

struct ShapedCluster {
  // The part of the input text the cluster covers (empty when its byte
  // range does not fall on character boundaries).
  std::string text;
  std::vector<PlacedGlyph> glyphs;  // in output order
  double advance = 0;               // em: sum of the glyphs' x advances
};

// False when the build has no Arabic face or the face lacks the character.
bool has_glyph(char32_t ch);

// Clusters in page order (left to right, also for right-to-left text).
// NoFont without an Arabic face; NoGlyph when the face lacks a character of
// the text; TooComplex for a text longer than kMaxShapedTextBytes.
base::Result<std::vector<ShapedCluster>, script::OutlineError> shape(std::string_view text, bool rtl);

// The outline of a glyph of the Arabic face; glyphs without an outline
// (spaces) give no contours. Advances of 0 (marks) up to 8 em are accepted.
base::Result<script::GlyphOutline, script::OutlineError> glyph_outline(std::uint32_t glyph_id);

}  // namespace vl::fonts::arabic
