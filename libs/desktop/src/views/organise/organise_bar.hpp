// The bar under the organise grid: the status text, the pages toolbar
// with its select-pages popup, and the bar that leaves the view, saves the
// pages and sizes the thumbnails.
#pragma once

#include <optional>

#include "desktop/doc_view.hpp"
#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"
#include "engine/edit.hpp"
#include "engine/session.hpp"

namespace vl::desktop::organise {

inline constexpr float kOrganiseBarHeight = 40;

// The bar is one row kOrganiseBarHeight high from the cursor; right: the
// screen x where it ends. Where the row is too narrow for all of its
// items, those that give way (fit_organise_bar) move into the menu of a
// More button. The edit its controls ask for, to apply.
std::optional<engine::Edit> organize_status_bar(DocView& view, const engine::Document& document, Widgets& widgets,
                                                bool editable, const theme::Palette& palette, float right);

}  // namespace vl::desktop::organise
