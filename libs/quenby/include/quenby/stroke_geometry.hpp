// The geometry checks the renderer makes before drawing: culling, the dash
// limit and stroke reach.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "content/matrix.hpp"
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

}  // namespace vl::quenby
