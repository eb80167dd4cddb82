// The redaction tool's rectangle on a page: a press beside the page's text
// starts it, only its own page ends it, and what it covered becomes one
// mark's quadrilateral. Pure steps beside the tool's painting.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "annot/geometry.hpp"
#include "desktop/canvas/page_input.hpp"
#include "render/text/page_text.hpp"

namespace vl::desktop::redact_ui {

// A drag in progress: the page it started on and its start on screen.
struct AreaDrag {
  std::uint64_t page = 0;
  std::array<float, 2> start{};
  bool operator==(const AreaDrag&) const = default;
};

// Smaller than this on screen, on either axis, places nothing.
inline constexpr float kMinArea = 3;

struct AreaStep {
  bool taken = false;                       // the pointer is the tool's on this page
  bool crosshair = false;                   // over the page beside its text
  std::optional<canvas::Rect> rubber_band;  // screen, while the drag lasts
  std::optional<annot::Quad> area;          // PDF space, once it ended
};

// text: the page's extracted text when there is one; a press over a word
// is left to the text selection.
AreaStep area_step(std::optional<AreaDrag>& drag, const canvas::PageInput& input,
                   const canvas::PagePlacement& placement, std::uint64_t page,
                   const render::inspect::PageGeometry& geometry, const render::text::PageText* text);

}  // namespace vl::desktop::redact_ui
