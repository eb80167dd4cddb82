// The fallback font of edited text that neither its own font nor WinAnsi
// can show (Japanese, and also Cyrillic, Greek and other scripts): a Type 3
// font built for one edit from the outlines of a Japanese face, holding
// only the text's distinct characters (at most 240, one-byte codes 1 to
// 240 by first appearance) with a ToUnicode map, put straight into the
// page's font resources under "VLJp" (VLJp1, VLJp2... when taken).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/dictionary.hpp"
#include "cos/document.hpp"
#include "edit/error.hpp"
#include "edit/font_family.hpp"
#include "fonts/outline.hpp"
#include "fonts/script_faces.hpp"

namespace vl::edit::text {

struct JapaneseGlyph {
  char32_t character = 0;
  std::uint8_t code = 0;
  // Em, after the spacing of Greek and Cyrillic letters.
  double width = 0;
};

struct JapaneseFont {
  std::string resource_name;
  // In code order.
  std::vector<JapaneseGlyph> glyphs;
  // The face's family; the font is reported as this and " Type3".
  std::string family;

  // One code byte per character; none when a character has no glyph.
  std::optional<base::ByteVec> encode(std::string_view text) const;
  // Points at the size; characters without a glyph add nothing.
  double text_width(std::string_view text, double size) const;
};

// A tab or a character with a WinAnsi code.
bool winansi_or_tab(char32_t c);
// Some character is neither.
bool needs_fallback_font(std::string_view text);

// Why a glyph cannot be drawn: 0 no fallback face in the build, 1 no glyph
// for the character, 2 an outline of more than 256 contours.
Error glyph_failure(int reason, char32_t character);

// The first face that has every character, else the first face.
const fonts::Face* choose_japanese_face(const std::vector<const fonts::Face*>& faces,
                                        const std::vector<char32_t>& characters);
// Glyph ink of Greek and Cyrillic letters moved to start at 0.05 em with an
// advance of its width and 0.1 em: (shift, width) in em.
std::pair<double, double> fallback_glyph_metrics(char32_t character, const fonts::script::GlyphOutline& outline);
// The glyph's d1 procedure and its width in em.
base::Result<std::pair<std::string, double>, Error> japanese_glyph_procedure(const fonts::Face& face,
                                                                             char32_t character);

// Builds the font for the text into fonts, a copy of the page's /Font
// dictionary that the caller writes back: a Mincho face for Times, else a
// Gothic face in the weight. "Japanese replacement has too many unique
// characters", "replacement text is empty" and the glyph failures.
base::Result<JapaneseFont, Error> build_japanese_type3_font(cos::Document& document, cos::Dictionary& fonts,
                                                            std::string_view text, added::FontFamily family, bool bold);

}  // namespace vl::edit::text
