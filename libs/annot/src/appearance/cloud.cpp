#include "appearance/cloud.hpp"

#include <algorithm>
#include <cmath>

#include "annot/appearance.hpp"
#include "annot/limits.hpp"
#include "appearance/content_text.hpp"
#include "appearance/geometry.hpp"

namespace vl::annot::appearance {

namespace {

// Edges shorter than this get no arc.
constexpr double kShortestEdge = 0.000001;

// round(length / 2r), halves away from zero, within 1..kMaxCloudArcsPerEdge;
// a quotient that is negative or not a number counts as 0.
std::size_t arc_count(double length, double r) {
  const double q = std::round(length / (2 * r));
  if (!(q >= 1)) return 1;
  if (q >= static_cast<double>(kMaxCloudArcsPerEdge)) return kMaxCloudArcsPerEdge;
  return static_cast<std::size_t>(q);
}

}  // namespace

double cloud_size(double border_width) { return 6 + 1.5 * (std::isnan(border_width) ? 0 : std::fmax(border_width, 0)); }

std::optional<std::string> cloud_path(std::span<const Point> points, double r) {
  const std::size_t n = points.size();
  double turning = 0;
  for (std::size_t i = 0; i < n; ++i) turning += cross(points[i], points[(i + 1) % n]);
  // Counter-clockwise (or no area): the outside is to the right of each edge.
  const double sigma = turning >= 0 ? 1 : -1;
  std::string out;
  std::size_t arcs = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Point p = points[i];
    const Point q = points[(i + 1) % n];
    if (i == 0) emit(out, "{} {} m\n", {p.x, p.y});
    const Point d = q - p;
    const double length = std::hypot(d.x, d.y);
    // An edge too long to measure has no direction to bulge from.
    if (length < kShortestEdge || !std::isfinite(length)) continue;
    const std::size_t k = arc_count(length, r);
    arcs += k;
    if (arcs > kMaxGeneratedSegments) return std::nullopt;
    const double step = length / static_cast<double>(k);
    const Point u = d / length;
    const Point v{sigma * u.y, -sigma * u.x};
    const double bulge = step * 4.0 / 3.0 * 0.5;
    for (std::size_t j = 0; j < k; ++j) {
      const Point a = p + u * (step * static_cast<double>(j));
      const Point b = p + u * (step * static_cast<double>(j + 1));
      const Point c1 = a + v * bulge;
      const Point c2 = b + v * bulge;
      emit(out, "{} {} {} {} {} {} c\n", {c1.x, c1.y, c2.x, c2.y, b.x, b.y});
    }
  }
  out += "h\n";
  return out;
}

}  // namespace vl::annot::appearance
