// desktop::DocView: one open document tab: the engine session it shows,
// its view, where its pages were placed, and what the pieces above core
// keep on it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "desktop/core/tab_state.hpp"
#include "desktop/core/view_types.hpp"
#include "engine/session.hpp"

namespace vl::desktop {

using Rect = canvas::Rect;  // x0, y0, x1, y1 in points
using canvas::PageOnScreen;

struct DocView {
  engine::DocumentId id = 0;
  canvas::ViewState canvas;
  Rect viewport{};  // the canvas's screen rectangle in the last frame
  std::vector<PageOnScreen> pages_on_screen;

  // Where each page in reach was placed in the last frame.
  std::vector<std::pair<std::uint64_t, canvas::PagePlacement>> placements;
  // Whether the form fields are outlined on the pages.
  bool highlight_fields = false;

  // What the canvas and the tools keep on this tab: the canvas's state
  // (canvas_state()) and the models two units share (comments_of(),
  // organise_of(), measure_of()...).
  TabState held;
};

// Where the last frame placed the page; null while it was not in reach.
inline const canvas::PagePlacement* placement_of(const DocView& view, std::uint64_t page) {
  for (const auto& [placed, placement] : view.placements) {
    if (placed == page) return &placement;
  }
  return nullptr;
}

}  // namespace vl::desktop
