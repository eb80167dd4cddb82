// What the document view answers: moves of the active tab's pages, and
// the pages read ahead of the first frame.
#pragma once

#include <cstdint>
#include <string_view>

#include "desktop/core/view_types.hpp"
#include "engine/edit.hpp"
#include "engine/session.hpp"
#include "render/inspect/destination.hpp"

namespace vl::desktop {

// The active tab to the top of a page, counted from 0 (the last one past
// the end); a jump its history keeps.
struct GoToPage {
  static constexpr std::string_view kName = "GoToPage";
  std::uint64_t page = 0;
};

// The active tab to a destination's page, then to the fit, zoom and point
// its kind asks for there.
struct GoToDestination {
  static constexpr std::string_view kName = "GoToDestination";
  render::inspect::Destination destination;
};

// Asks for what the active tab's first frame over the centre area will
// show, before a window exists; dark: the colours in effect are the dark
// ones (the notice bar above the pages takes its height either way).
struct PrefetchPages {
  static constexpr std::string_view kName = "PrefetchPages";
  canvas::Rect area{};
  float pixels_per_point = 1;
  bool dark = false;
};

// An edit was applied to the document, which is at revision now and had
// pages_before pages: the signature being dragged, the picked pages of the
// grid and the current page follow it.
struct ViewFollowsEdit {
  static constexpr std::string_view kName = "ViewFollowsEdit";
  engine::DocumentId document = 0;
  engine::Edit edit;
  std::uint64_t revision = 0;
  std::uint64_t pages_before = 0;
};

}  // namespace vl::desktop
