// The View menu's entries without the window: the zoom, fit and view
// rotation entries that act on the active document's view, and the page
// display block (which layout is checked, whether the cover page box may
// change) for a view's state.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "command_table/commands.hpp"
#include "desktop/core/view_types.hpp"
#include "desktop/doc_view.hpp"

namespace vl::desktop::view_menu {

// What an entry does to the view itself; None runs the entry's command.
enum class Action : std::uint8_t {
  None,
  ActualSize,
  PageLevel,
  FitWidth,
  FitHeight,
  ZoomIn,
  ZoomOut,
  RotateClockwise,
  RotateCounterclockwise,
};

struct ZoomEntry {
  std::string_view label;
  std::string_view command;  // empty for an Action
  Action action = Action::None;
  // The canvas's keys for an Action, shown at the entry's right; a
  // command shows its own shortcut.
  std::optional<command_table::Shortcut> keys;
};

// Under the heading "Zoom": "Actual size", "Zoom to page level", "Fit to
// width", "Fit to height", "Fit visible", "Zoom in", "Zoom out", "Rotate
// view clockwise", "Rotate view counterclockwise".
std::span<const ZoomEntry> zoom_entries();

// The change an Action makes to the view: 100 % about the viewport's
// centre with no fit, a fit mode back at the current page, one zoom step
// about the centre, or a quarter turn of the view.
void apply(DocView& view, Action action);

// Under the heading "Page navigation": "Previous view" (back through the
// view's history) and "Next view" (forward), with the canvas's keys.
struct NavigationEntry {
  std::string_view label;
  bool back = true;
  command_table::Shortcut keys;
};
std::span<const NavigationEntry> navigation_entries();
// Whether the view's history has a step that way.
bool navigation_enabled(const canvas::ViewState& view, bool back);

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
