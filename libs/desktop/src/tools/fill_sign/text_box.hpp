// The one-line box in which a fill-and-sign text is typed on the page: the
// text waiting for its document, the box's width and font size at the
// page's zoom, and the box itself, which tells its caller whether the user
// cancelled or finished.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "annot/point.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop::fill_sign {

// The text being typed, until it is finished or cancelled.
struct PendingText {
  std::uint64_t page = 0;
  annot::Point anchor;  // the future box's top-left corner, PDF user space
  std::string text;
  bool focus = false;  // the box asks for the keyboard on its next frame
};

// zoom: screen units per page unit of the page typed on.
// max(characters, 8) × 10 × 0.6 × zoom, within 60..600: room for the text
// at the size it is set in on the page.
float text_box_width(std::string_view text, float zoom);
// max(10 × zoom, 8).
float text_box_font_size(float zoom);

// What the user did to the box this frame; the caller's flags are only
// ever set, never cleared.
struct TextBoxFlags {
  bool cancel = false;  // Escape, anywhere in the window
  bool commit = false;  // the box lost the keyboard (Enter, a click elsewhere)
};

// Draws the box for the pending text, if there is one, inside the
// floating area its caller opened at the text's place.
void text_box(Widgets& widgets, std::optional<PendingText>& slot, float zoom, TextBoxFlags& flags);

}  // namespace vl::desktop::fill_sign
