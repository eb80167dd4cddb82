// The paragraph-level rows of the text editing properties: underline and
// line spacing, character spacing, horizontal scale.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "desktop/models/text_edit_state.hpp"
#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop::edit_text {

inline constexpr std::array<double, 4> kLineSpacings{1.0, 1.15, 1.5, 2.0};

// A set value with two decimals and "×" (1.15×, 2.00×); the fallback for 0.
std::string line_spacing_label(std::string_view fallback, double value);

// The three rows over the settings; whether they differ afterwards.
bool paragraph_settings_rows(Widgets& widgets, const theme::Palette& palette, ParagraphSettings& settings);

}  // namespace vl::desktop::edit_text
