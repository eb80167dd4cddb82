// The Shared Field Properties dialog's body: the heading lines, the tabs,
// a tick, an editor and "Mixed" for each property of the tab, the hint
// line, the last error, and OK and Cancel. It edits the state in place.
#pragma once

#include "desktop/dialogs/bulk_fields/bulk_fields.hpp"
#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop::bulk_fields {

Widgets::ClosingButtons show(Widgets& widgets, BulkFieldState& state, const theme::Palette& palette);

}  // namespace vl::desktop::bulk_fields
