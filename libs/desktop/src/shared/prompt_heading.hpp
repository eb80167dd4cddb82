// The first row of the program's prompts: an icon of the set tinted with
// the accent, then the prompt's title in its face, one line high.
#pragma once

#include <string_view>

#include "desktop/palette.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop {

// The icon is 22 units square; the title is read by automation as a label
// (its translated text, as given).
void prompt_heading(Widgets& widgets, std::string_view icon, std::string_view title, const theme::Font& font,
                    const theme::Palette& palette);

}  // namespace vl::desktop
