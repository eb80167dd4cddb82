// Cloudy borders of polygons.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "annot/point.hpp"

namespace vl::annot::appearance {

// The closed outline of the polygon drawn as a chain of outward arcs of
// about radius r, whichever way the polygon turns. None when the arcs of
// all edges together pass kMaxGeneratedSegments.
std::optional<std::string> cloud_path(std::span<const Point> points, double r);

}  // namespace vl::annot::appearance
