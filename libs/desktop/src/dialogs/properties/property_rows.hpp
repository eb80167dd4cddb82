// The rows of Document Properties' two-column table: a label in the
// secondary text colour, then its value or its controls.
#pragma once

#include <string_view>

#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop::dialogs {

// Starts a row with the translated label and moves to its value cell.
void row_label(Widgets& widgets, std::string_view english, const theme::Palette& palette);
// A read-only row; an empty value shows "—" in the faint text colour.
void property_row(Widgets& widgets, std::string_view english, std::string_view value, const theme::Palette& palette);

}  // namespace vl::desktop::dialogs
