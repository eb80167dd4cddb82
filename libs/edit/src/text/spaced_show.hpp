// Showing rewritten text so its words stay apart: TJ gaps where a font's
// space draws nothing, as in subset fonts made by typesetters that place
// every word by position.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "base/bytes.hpp"
#include "content/operation.hpp"
#include "edit/font_family.hpp"
#include "fonts/pdf_font.hpp"

namespace vl::edit::text::detail {

// A space the font has a code for but no advance: the code and the gap in
// em that stands for it.
struct BlankSpace {
  fonts::CharCode code;
  double em = 0;
};

// The font's blank space, with the gap of a space of the family; none when
// its space advances (it is drawn as it is) or it has none.
std::optional<BlankSpace> blank_space(const fonts::PdfFont& font, added::FontFamily family);

// The codes of a font whose every code is one byte.
std::vector<fonts::CharCode> one_byte_codes(base::ByteSpan bytes);

// A Tj of the bytes, or a TJ that moves every space code on by `step`
// thousandths of the size; a blank space is left out and the step alone
// stands for it. `codes` splits the bytes, so a byte of a longer code is
// never taken for a space.
content::Operation show_spread(const base::ByteVec& bytes, std::span<const fonts::CharCode> codes,
                               const std::optional<fonts::CharCode>& space, double step, bool blank);

}  // namespace vl::edit::text::detail
