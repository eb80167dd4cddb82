// The notice bar above a document view's pages: a tinted band with the
// notice's icon and message on the left and its buttons on the right, and
// where each part goes.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "desktop/canvas/document_notice.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"
#include "engine/session.hpp"

namespace vl::desktop::canvas {

// The parts of a bar in window points as drawn.
struct NoticeBarLayout {
  Rect band{};
  std::vector<Rect> buttons;  // in the order added: the first at the right end
  Rect icon{};                // 16 points square
  Rect text{};                // the message; its width is what it may take
  bool wraps = false;         // else one line, cut short with an ellipsis
};

// The bar at the top of area. button_sizes: in the order the buttons are
// added; line_height: one line of body text; text_height: the message's
// height when wrapped at a width.
NoticeBarLayout layout_notice_bar(Rect area, std::span<const std::array<float, 2>> button_sizes, float line_height,
                                  const std::function<float(float width)>& text_height);

// The height of a bar whose message takes one line.
float notice_bar_height();

// The view's notice for this frame (recorded as what it shows), its facts
// read again when the document changed. None when no bar shows.
const std::optional<ShownNotice>& update_notice(DocView& view, const engine::Document& document,
                                                const theme::Palette& palette, const CommandCheck& can_run);

struct NoticeBarOutcome {
  Rect rest{};                              // what is left of the area for the pages
  std::optional<std::string_view> command;  // what a click asks to run
  std::optional<NoticeAction> clicked;
};

// Draws the view's notice bar at the top of area and carries out a click
// on it (default_highlight: see apply_notice_action).
NoticeBarOutcome show_notice_bar(DocView& view, const engine::Document& document, Rect area, Widgets& widgets,
                                 const theme::Palette& palette, const CommandCheck& can_run, bool& default_highlight);

}  // namespace vl::desktop::canvas
