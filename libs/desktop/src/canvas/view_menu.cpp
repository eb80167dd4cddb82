/*
 * Supplies the entries of the zoom, navigation and page display menus and carries out the zoom and
 * rotation actions. The zoom and navigation tables are static, so the returned spans stay valid;
 * the display entries are built on each call because they reflect the view's current layout.
 */
#include "desktop/canvas/view_menu.hpp"

#include <array>

#include "desktop/canvas/canvas.hpp"
#include "desktop/canvas/canvas_frame.hpp"
#include "desktop/canvas/page_layout.hpp"

namespace vl::desktop::view_menu {
namespace {

// The minus sign the keys of zooming out show, not a hyphen.
constexpr std::string_view kMinus = "\xE2\x88\x92";

}  // namespace

std::span<const ZoomEntry> zoom_entries() {
  using command_table::Shortcut;
  // An entry carries either an action for apply() or a command id. "Fit visible" has Action::None,
  // for which apply() does nothing, so it has to be run through its id.
  static constexpr std::array<ZoomEntry, 9> kZoom = {{
      {"Actual size", {}, Action::ActualSize, std::nullopt},
      {"Zoom to page level", {}, Action::PageLevel, Shortcut{"0", true}},
      {"Fit to width", {}, Action::FitWidth, std::nullopt},
      {"Fit to height", {}, Action::FitHeight, std::nullopt},
      {"Fit visible", "view.fit_visible", Action::None, std::nullopt},
      {"Zoom in", {}, Action::ZoomIn, Shortcut{"+", true}},
      {"Zoom out", {}, Action::ZoomOut, Shortcut{kMinus, true}},
      {"Rotate view clockwise", {}, Action::RotateClockwise, Shortcut{"+", true, true}},
      {"Rotate view counterclockwise", {}, Action::RotateCounterclockwise, Shortcut{kMinus, true, true}},
  }};
  return kZoom;
}

void apply(DocView& view, Action action) {
  canvas::ViewState& state = view.canvas;
  const auto zoom_to = [&view](float zoom) {
    canvas::zoom_about(view.canvas, zoom, std::nullopt, view.pages_on_screen, view.viewport);
  };
  // Fits and turns keep the current page at the top.
  const auto back_at_page = [&state] { state.scroll_request = canvas::ScrollRequest{state.current_page, 0}; };
  // Only the mode and a scroll request are set here; the zoom that results from the fit is not
  // worked out in this function.
  const auto fit = [&](canvas::FitMode mode) {
    state.fit = mode;
    back_at_page();
  };
  switch (action) {
    case Action::None: return;
    case Action::ActualSize: zoom_to(1); return;
    case Action::PageLevel: fit(canvas::FitMode::Page); return;
    case Action::FitWidth: fit(canvas::FitMode::Width); return;
    case Action::FitHeight: fit(canvas::FitMode::Height); return;
    case Action::ZoomIn:
    case Action::ZoomOut:
      // When zoom_step() offers no further level, the zoom stays as it is.
      if (const std::optional<float> level = canvas::zoom_step(state.zoom, action == Action::ZoomIn)) zoom_to(*level);
      return;
    case Action::RotateClockwise: canvas::rotate_view(view, true); return;
    case Action::RotateCounterclockwise: canvas::rotate_view(view, false); return;
  }
}

std::span<const NavigationEntry> navigation_entries() {
  static constexpr std::array<NavigationEntry, 2> kNavigation = {{
      {"Previous view", true, {"[", true}},
      {"Next view", false, {"]", true}},
  }};
  return kNavigation;
}

// Looks at the same list step_history() takes its page from, so an enabled entry has a page to go
// to.
bool navigation_enabled(const canvas::ViewState& view, bool back) {
  return !(back ? view.history.back : view.history.forward).empty();
}

std::vector<DisplayEntry> page_display(const canvas::ViewState& view) {
  using canvas::PageLayout;
  std::vector<DisplayEntry> entries;
  for (const auto& [id, layout] :
       {std::pair{"view.layout.continuous", PageLayout::Continuous},
        std::pair{"view.layout.single", PageLayout::Single}, std::pair{"view.layout.two_up", PageLayout::TwoUp}}) {
    // The label comes from the command table, which keeps the menu's wording equal to the
    // command's. The result of find() is used unchecked, so each id listed here must exist in that
    // table.
    entries.push_back({command_table::find(id)->label, id, view.layout == layout, true});
  }
  // The cover setting is reported in every layout, but the entry's last field is true only for
  // two-up.
  entries.push_back({command_table::find("view.layout.cover")->label, "view.layout.cover", view.cover,
                     view.layout == PageLayout::TwoUp});
  return entries;
}

}  // namespace vl::desktop::view_menu
