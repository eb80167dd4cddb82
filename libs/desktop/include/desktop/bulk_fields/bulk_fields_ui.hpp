// The Shared Field Properties dialog's body: the heading lines, the tabs,
// a tick, an editor and "Mixed" for each property of the tab, the hint
// line, the last error, and OK and Cancel. It edits the state in place.
#pragma once

#include "desktop/bulk_fields/bulk_fields.hpp"
#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop::bulk_fields {

Widgets::ClosingButtons show(Widgets& widgets, BulkFieldState& state, const theme::Palette& palette);

// The shared preset swatches over the form library's colour; the colour
// clicked this frame.
std::optional<Rgb> color_swatches(Widgets& widgets, const std::optional<Rgb>& current, bool enabled,
                                  const theme::Palette& palette);
// "No color" and the swatches, editing a colour that may be none.
void optional_color(Widgets& widgets, std::optional<Rgb>& value, bool enabled, const theme::Palette& palette);

}  // namespace vl::desktop::bulk_fields
