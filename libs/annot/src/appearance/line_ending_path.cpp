/*
 * Appends one line-end decoration to a content stream as complete, painted paths. line_ending
 * first rejects unusable geometry, then derives a size and a unit direction, and last draws the
 * shape for the style around the end point. The checks come before the first write, so a false
 * result leaves the text untouched.
 */
#include "appearance/line_ending_path.hpp"

#include <cmath>

#include "appearance/content_text.hpp"
#include "appearance/geometry.hpp"

namespace vl::annot::appearance {

namespace {

constexpr double kCos30 = 0.8660254037844386;
constexpr double kSin30 = 0.5;
constexpr double kHalfSqrt2 = 0.7071067811865476;

// A bar of length t centred on e along v.
void bar(std::string& out, Point e, Point v, double t) {
  const Point a = e - v * (t / 2);
  const Point b = e + v * (t / 2);
  emit(out, "{} {} m {} {} l S\n", {a.x, a.y, b.x, b.y});
}

}  // namespace

bool line_ending(std::string& out, LineEnding style, Point e, Point neighbour, double width) {
  if (style == LineEnding::None) return true;
  const Point d = neighbour - e;
  const double length = std::hypot(d.x, d.y);
  // The length is tested too, since hypot can overflow to infinity for finite differences.
  if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(length)) return false;
  // Two equal points give no direction to turn the shape by, and the division below would be by
  // zero.
  if (length == 0) return true;
  // A width of 1 gives 9; a NaN or negative width counts as 0 and gives 6.
  const double t = 6 + 3 * (std::isnan(width) ? 0 : std::fmax(width, 0));
  if (!std::isfinite(t)) return false;
  const Point u = d / length;  // from the end into the line
  const Point n{-u.y, u.x};    // across the line
  const auto local = [&](double a, double b) { return Point{e.x + u.x * a - u.y * b, e.y + u.y * a + u.x * b}; };
  const double half = t / 2;
  switch (style.style()) {
    case LineEnding::OpenArrow:
    case LineEnding::ClosedArrow:
    case LineEnding::ROpenArrow:
    case LineEnding::RClosedArrow: {
      const bool reversed = style == LineEnding::ROpenArrow || style == LineEnding::RClosedArrow;
      const bool closed = style == LineEnding::ClosedArrow || style == LineEnding::RClosedArrow;
      const Point dir = reversed ? u * -1.0 : u;
      // The arms are dir turned by +30 and -30 degrees. With e at (0,0), the neighbour at (10,0)
      // and t = 9 they end near (7.79, 4.5) and (7.79, -4.5); a reversed arrow opens away from the
      // line.
      const Point w1{e.x + t * (dir.x * kCos30 - dir.y * kSin30), e.y + t * (dir.x * kSin30 + dir.y * kCos30)};
      const Point w2{e.x + t * (dir.x * kCos30 + dir.y * kSin30), e.y + t * (-dir.x * kSin30 + dir.y * kCos30)};
      emit(out, "{} {} m {} {} l {} {} l ", {w1.x, w1.y, e.x, e.y, w2.x, w2.y});
      out += closed ? "h B\n" : "S\n";
      break;
    }
    case LineEnding::Square:
      // Axis-parallel, not turned with the line.
      emit(out, "{} {} {} {} re h B\n", {e.x - half, e.y - half, t, t});
      break;
    case LineEnding::Circle:
      out += ellipse_path({e.x - half, e.y - half, e.x + half, e.y + half});
      out += "B\n";
      break;
    case LineEnding::Diamond: {
      const Point a = local(half, 0);
      const Point b = local(0, half);
      const Point c = local(-half, 0);
      const Point f = local(0, -half);
      emit(out, "{} {} m {} {} l {} {} l {} {} l h B\n", {a.x, a.y, b.x, b.y, c.x, c.y, f.x, f.y});
      break;
    }
    case LineEnding::Butt: bar(out, e, n, t); break;
    // The direction is n turned 45 degrees counter-clockwise. Swapping the ends only negates it,
    // so the slashes of a straight line are parallel.
    case LineEnding::Slash: bar(out, e, {kHalfSqrt2 * (n.x - n.y), kHalfSqrt2 * (n.x + n.y)}, t); break;
    case LineEnding::None: break;
  }
  return true;
}

}  // namespace vl::annot::appearance
