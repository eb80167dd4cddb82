// The "Format text" section: family and size, bold and italic, the
// alignment and the preset colours of a text style.
#pragma once

#include <array>
#include <string>

#include "desktop/models/text_edit_state.hpp"
#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop::edit_text {

inline constexpr std::array<double, 14> kTextSizes{8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48, 72};

// "12 pt", "11.5 pt".
std::string size_label(double size);

// Draws the section over the style; whether the style changed.
bool format_text_section(Widgets& widgets, const theme::Palette& palette, TextStyle& style);

}  // namespace vl::desktop::edit_text
