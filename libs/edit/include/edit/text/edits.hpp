// Editing a page's existing text in place: one paragraph replaced,
// restyled, rewrapped and moved, or the text of one line replaced. The
// old text-showing operations go, new ones take their place, and every
// other byte of the page content stays. Text the paragraph's own font
// cannot show is set in a standard font added to the page, or in the
// Japanese fallback font (edit/text/japanese_font.hpp) when WinAnsi
// cannot show it either.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "edit/error.hpp"
#include "edit/font_family.hpp"

namespace vl::edit::text {

// The style of edited text: a standard family with bold and italic.
struct FontChoice {
  bool bold = false;
  added::FontFamily family = added::FontFamily::Helvetica;
  bool italic = false;
  bool operator==(const FontChoice&) const = default;
};

enum class Align : std::uint8_t { Left, Center, Right, Justify };

// Every change is optional; what is absent keeps what the paragraph has.
struct ParagraphChange {
  // Points on the page.
  std::optional<double> size;
  // Red, green, blue, 0 to 1.
  std::optional<std::array<double, 3>> color;
  // A multiple of the size, clamped to 0.5 to 5.
  std::optional<double> line_spacing;
  // Points.
  std::optional<double> char_spacing;
  // Percent, clamped to 10 to 1000.
  std::optional<double> scale;
  // Points, right and up.
  std::optional<std::pair<double, double>> offset;
  // The wrapping width in points, clamped to one em and 14,400.
  std::optional<double> width;
  std::optional<FontChoice> font;
  // Over the paragraph's own style when font is absent.
  std::optional<bool> bold;
  std::optional<bool> underline;
  std::optional<Align> align;
  bool operator==(const ParagraphChange&) const = default;
};

// The standard family nearest a font name: Courier for monospaced names,
// Helvetica for sans names, Times for serif ones, else Helvetica.
added::FontFamily family_of_font_name(std::string_view name);

// What a paragraph edit answers: the standard base font it chose, the
// fallback face and " Type3" when that font draws it, or nothing when the
// paragraph's font was kept or the change named a standard font; and what
// the rewrapped text does to the page around it, one sentence each ("the
// edited paragraph is now 1 line longer and overlaps the text below it").
struct ParagraphOutcome {
  std::optional<std::string> font;
  std::vector<std::string> warnings;
  bool operator==(const ParagraphOutcome&) const = default;
};

// Replaces paragraph (from 0, as page_paragraphs lists them) with text, or
// its own text when none is given, as one block of text where its text
// object began, and tells the font it chose and whether the new block
// reaches below the old one onto text or graphics of the page. Refused edits
// change nothing: "page {p} has no paragraph {n}" (from 1), "the paragraph
// has no font", "the paragraph can't be moved that far", "the paragraph's
// width must be a number" (and size, scale, line spacing, character
// spacing and colour alike), "the paragraph is drawn in a space it can't
// be moved in", the fallback font's refusals, and the bounds of
// edit/objects.hpp.
base::Result<ParagraphOutcome, Error> edit_paragraph(cos::Document& document, std::size_t page, std::size_t paragraph,
                                                     const std::optional<std::string>& text,
                                                     const ParagraphChange& change);

// Replaces the text of line (from 0, as find_lines lists them) where its
// first text-showing operation stood, in its own font when that font
// encodes the text, else in the standard font of its family or, past
// WinAnsi, the Japanese fallback font, which it answers. "page {p} has no
// line {n}" (from 1), "the page's content changed", the fallback font's
// refusals, and the bounds of edit/objects.hpp.
base::Result<std::optional<std::string>, Error> replace_line_text(cos::Document& document, std::size_t page,
                                                                  std::size_t line, std::string_view text);

// Shifts the chosen paragraphs (from 0, as page_paragraphs lists them) by
// (dx, dy) page points, right and up, keeping every glyph, font and line
// break: each of their text-showing operations is displaced by a rise and
// a kerning step undone right after it. An empty choice changes nothing.
// The caller checks the move is finite and not zero. Refused moves change
// nothing: "a selected paragraph no longer exists", "text used as a
// clipping path cannot be moved in a group", "vertical text cannot be
// moved in a group", "a selected paragraph has no font", "a selected
// paragraph has no area", "a selected paragraph has no horizontal
// advance", "the paragraph move is too large" (a displacement, rise or
// kerning past 1e12), the writing mode's refusals and the bounds of
// edit/objects.hpp.
base::Status<Error> move_paragraphs(cos::Document& document, std::size_t page, const std::vector<std::size_t>& chosen,
                                    double dx, double dy);

}  // namespace vl::edit::text
