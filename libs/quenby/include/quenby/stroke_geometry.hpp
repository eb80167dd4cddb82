// The geometry checks the renderer makes before drawing: culling, the dash
// limit and stroke reach, and thin strokes and filled boxes moved onto the
// pixel grid.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "content/matrix.hpp"
#include "cos/rect.hpp"
#include "interp/path.hpp"

namespace vl::quenby {

// Whether the path, grown by margin (user space, before the transform) and
// by 2.5 pixels, touches the canvas; a box that is not finite counts as
// visible, and so does a path without points.
bool visible_on_canvas(const interp::Path& path, const content::Matrix& transform, double margin, double width,
                       double height);

// (subpath starts, length of the control polygon): an upper bound of the
// drawn length. The count saturates.
std::pair<std::uint64_t, double> path_hull_length(const interp::Path& path);

// The dash array to stroke with, or none for a solid stroke: none when an
// entry is negative or not finite, when the entries sum to 0, or when the
// path would take more than kMaxDashes dashes.
std::optional<std::vector<float>> dash_pattern_for(const interp::Path& path, std::span<const float> dash);

// A stroke along the pixel rows and columns, in device space.
struct SnappedStroke {
  interp::Path path;
  double width = 0;  // whole pixels
};

// A stroke of device_width pixels (0: a zero-width stroke) whose straight
// segments all run along the device's rows or columns, moved so that each
// segment covers whole rows or columns: a zero-width one the row or column
// its centre line is in, a wider one the pixels between its edges rounded
// to the nearest pixel boundary, at least one. Lengthwise the ends stay
// where they are. None when a segment is curved or slanted, or when the
// segments would come out of different widths.
std::optional<SnappedStroke> snap_stroke(const interp::Path& path, const content::Matrix& transform,
                                         double device_width);

// The run from lo to hi (device pixels, lo ≤ hi) with both ends rounded to
// the nearest pixel boundary, halves up, at least one pixel long.
std::pair<double, double> nearest_pixel_edges(double lo, double hi);

// A filled box whose sides stay along the device's rows and columns, in
// device space, each edge rounded to the nearest pixel boundary (at least
// one pixel each way), so that boxes meeting edge to edge share their edge
// pixels without a seam. None when the transform turns the sides off the
// axes, the box has no area or a coordinate is not finite.
std::optional<cos::Rect> snap_filled_box(const cos::Rect& box, const content::Matrix& transform);

}  // namespace vl::quenby
