// What a link's or bookmark's destination does to the view once it is on
// the destination's page: the fit or zoom of its kind and the point of the
// page to bring to a place in the viewport. Pure, so the canvas and its
// tests share it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "desktop/canvas/page_layout.hpp"
#include "render/inspect/destination.hpp"
#include "render/inspect/page_geometry.hpp"

namespace vl::desktop::canvas {

// The view a destination asks for.
struct DestinationOutcome {
  std::optional<FitMode> fit;
  std::optional<float> zoom;  // within 0.08..64, with no fit
  std::optional<DestinationView> view;
};

// The outcome of following `destination` on a page of that geometry with
// the view turned by view_rotation, in a viewport of that size (points).
// A coordinate or zoom that is not finite, a coordinate below 0 and the
// page's box, and a zoom not above 0 are left out rather than clamped onto
// the page's corner.
DestinationOutcome destination_outcome(const render::inspect::DestinationView& destination,
                                       const render::inspect::PageGeometry& geometry, std::uint64_t page,
                                       std::uint16_t view_rotation, std::array<float, 2> viewport);

}  // namespace vl::desktop::canvas
