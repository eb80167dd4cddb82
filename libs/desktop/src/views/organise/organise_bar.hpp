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

// right: the screen x where the bar ends.
void organize_status_bar(DocView& view, const engine::Document& document, Widgets& widgets, bool editable,
                         const theme::Palette& palette, float right);

}  // namespace vl::desktop::canvas
