// The editor over the open text box: a field of several lines where the
// box lies on the page, at the page's zoom and the box's text size, with
// a finish and a discard button; Escape or discard drops the box, finish
// or Ctrl+Enter commits it unless it holds characters the standard fonts
// cannot draw, which the editor names under the box.
#pragma once

#include <optional>
#include <string>

#include "content_edit_state.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop::content_ui {

struct OverlayOutcome {
  std::optional<engine::Edit> edit;
  bool finish = false;
};

// Nothing shows while the box's page is not placed. window_id keeps the
// editors of documents apart.
OverlayOutcome text_box_overlay(Widgets& widgets, ContentEditState& state, const canvas::PagePlacement* placement,
                                double page_height, std::span<const edit::added::AddedEntry> entries,
                                const std::string& window_id);

}  // namespace vl::desktop::content_ui
