/*
 * Supplies the entries of the view menu and carries out those that have an action instead of a
 * command id. Zoom entries come from a fixed table, while the page display entries are built from
 * the current view state so that they reflect its layout.
 */
#include "desktop/models/view_menu.hpp"

#include <array>

#include "desktop/canvas/page_layout.hpp"

namespace vl::desktop::view_menu {

// The table is static, so the returned span stays valid after the call.
std::span<const ZoomEntry> zoom_entries() {
  static constexpr std::array<ZoomEntry, 5> kZoom = {{
      {"Fit to width scrolling", "view.fit_width_scrolling"},
      {"Fit one full page", "view.fit_one_page"},
      {"Actual size", {}, Action::ActualSize, true},
      {"Zoom to page level", {}, Action::PageLevel},
      {"Fit visible", "view.fit_visible"},
  }};
  return kZoom;
}

void apply(DocView& view, Action action) {
  canvas::ViewState& state = view.canvas;
  switch (action) {
    case Action::None: return;
    case Action::ActualSize: canvas::zoom_about(state, 1, std::nullopt, view.pages_on_screen, view.viewport); return;
    case Action::PageLevel:
      // The fit mode is set together with a request to scroll to the start of the current page.
      state.fit = canvas::FitMode::Page;
      state.scroll_request = canvas::ScrollRequest{state.current_page, 0};
      return;
  }
}

std::vector<DisplayEntry> page_display(const canvas::ViewState& view) {
  using canvas::PageLayout;
  std::vector<DisplayEntry> entries;
  for (const auto& [id, layout] :
       {std::pair{"view.layout.continuous", PageLayout::Continuous},
        std::pair{"view.layout.single", PageLayout::Single}, std::pair{"view.layout.two_up", PageLayout::TwoUp}}) {
    // The label is read through the lookup result directly, so these ids must exist in the command
    // table.
    entries.push_back({command_table::find(id)->label, id, view.layout == layout, true});
  }
  // The cover flag is passed on in any layout, but the last value is true only for two pages side
  // by side.
  entries.push_back({command_table::find("view.layout.cover")->label, "view.layout.cover", view.cover,
                     view.layout == PageLayout::TwoUp});
  return entries;
}

}  // namespace vl::desktop::view_menu
