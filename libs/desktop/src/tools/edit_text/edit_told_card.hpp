// What a paragraph edit told (the font chosen in place of the paragraph's
// own, a rewrapped block that now runs over what is below it), shown once
// the editor has closed in a card at the lower right of the canvas, with
// the choice to keep the edit, undo it or edit the paragraph again. The
// card is no popup: a click on the page beside it goes to the page.
#pragma once

#include <cstdint>
#include <string_view>

#include "desktop/canvas/page_layout.hpp"
#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop::edit_text {

enum class ToldChoice : std::uint8_t { None, Keep, Undo, EditAgain };

// `told` as sentences, already translated; `viewport` is the canvas on the
// screen.
ToldChoice edit_told_card(Widgets& widgets, const theme::Palette& palette, std::string_view told,
                          const canvas::Rect& viewport);

}  // namespace vl::desktop::edit_text
