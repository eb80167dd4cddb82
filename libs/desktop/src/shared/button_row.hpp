// A dialog's closing row of pill buttons, ending width after the cursor
// (Widgets::closing_right of it): the first label the primary button at
// the right end, the further ones plain, leftwards in their order.
#pragma once

#include <initializer_list>
#include <string_view>

#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop {

// The English label of the button pressed, or empty. Labels are drawn
// translated, each in an id scope of its own English label; the primary
// one greyed out and unpressable unless first_enabled.
std::string_view button_row(Widgets& widgets, const theme::Palette& palette, float width, std::string_view first,
                            std::initializer_list<std::string_view> further, bool first_enabled = true);

}  // namespace vl::desktop
