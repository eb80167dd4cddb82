// The Set Page Boxes dialog as drawn: the grid of controls (box, unit,
// the four margins, "Set to zero", the page choice), the live preview of
// the current page and OK and Cancel. Every piece edits the state in place.
#pragma once

#include <cstdint>

#include "cos/rect.hpp"
#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"
#include "page_boxes.hpp"

namespace vl::desktop::pageboxes {

void page_choice(Widgets& widgets, PageChoice& pages, std::uint64_t current_page, std::uint64_t page_count);
void grid(Widgets& widgets, PageBoxesState& state, std::uint64_t current_page, std::uint64_t page_count);
// The grid beside the preview; media: the current page's media box, no
// preview without it.
void body(Widgets& widgets, PageBoxesState& state, const cos::Rect* media, const theme::Palette& palette,
          std::uint64_t current_page, std::uint64_t page_count);
// OK and Cancel at the right.
Widgets::ClosingButtons buttons(Widgets& widgets, const theme::Palette& palette);
// The title, the body and the buttons, content 520 points wide.
Widgets::ClosingButtons dialog_frame(Widgets& widgets, PageBoxesState& state, const cos::Rect* media,
                                     const theme::Palette& palette, std::uint64_t current_page,
                                     std::uint64_t page_count);

}  // namespace vl::desktop::pageboxes
