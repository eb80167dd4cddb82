// The character formatting that both editing of page text and added text
// offer: a standard family, size in points, colour (0..1 each), bold,
// italic and the alignment. The "Format text" section edits it; each tool
// hands it on in its own library's terms.
#pragma once

#include <array>
#include <cstdint>

#include "edit/added.hpp"
#include "edit/font_family.hpp"
#include "edit/text/edits.hpp"

namespace vl::desktop {

enum class TextAlign : std::uint8_t { Left, Center, Right, Justify };

struct TextFormat {
  edit::added::FontFamily family = edit::added::FontFamily::Helvetica;
  double size = 12;
  std::array<double, 3> color{0, 0, 0};
  bool bold = false;
  bool italic = false;
  TextAlign align = TextAlign::Left;
  bool operator==(const TextFormat&) const = default;
};

// The alignment as the paragraph edits and the added items name it.
edit::text::Align paragraph_align(TextAlign align);
edit::added::Align added_align(TextAlign align);
TextAlign format_align(edit::added::Align align);

}  // namespace vl::desktop
