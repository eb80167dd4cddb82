// The View menu's entries without the window: the zoom and fit entries of
// the active document's view, and the page display block (which layout is checked, whether the cover
// page box may change) for a view's state.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "command_table/commands.hpp"
#include "desktop/canvas/canvas_frame.hpp"
#include "desktop/doc_view.hpp"

namespace vl::desktop::view_menu {

// The two zoom entries that change the view directly; the others run a
// command.
enum class Action : std::uint8_t { None, ActualSize, PageLevel };

struct ZoomEntry {
  std::string_view label;
  std::string_view command;  // empty for an Action
  Action action = Action::None;
  bool separator_before = false;
};

// "Fit to width scrolling", "Fit one full page", "Actual size", "Zoom to
// page level", "Fit visible", in menu order.
std::span<const ZoomEntry> zoom_entries();

// The change an Action entry makes to the view: 100 % about the
// viewport's centre with no fit, or the page fit back at the current page.
void apply(DocView& view, Action action);

struct DisplayEntry {
  std::string_view label;
  std::string_view command;
  bool checked = false;
  bool enabled = true;
};

// "Continuous scrolling", "Single page", "Two-page view", then the cover
// page box (checked with the view's flag, enabled only in two-page view).
std::vector<DisplayEntry> page_display(const canvas::ViewState& view);

}  // namespace vl::desktop::view_menu
