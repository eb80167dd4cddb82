// The bar under the organise grid: the status text, the pages toolbar
// with its select-pages popup, and the bar that leaves the view, saves the
// pages and sizes the thumbnails.
#pragma once

#include "desktop/doc_view.hpp"
#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"
#include "engine/session.hpp"

namespace vl::desktop::canvas {

inline constexpr float kOrganiseBarHeight = 40;

// right: the screen x where the bar ends. Its items wrap onto more rows
// when one row is too narrow for them.
void organize_status_bar(DocView& view, const engine::Document& document, Widgets& widgets, bool editable,
                         const theme::Palette& palette, float right);
// The bar's height as last drawn (window points, at least one row's), for
// the grid above it to leave.
float organise_bar_height();

}  // namespace vl::desktop::canvas
