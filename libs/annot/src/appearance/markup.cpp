// Text markup (highlight, underline, strike-out, squiggly) and redaction
// marks, drawn over the quadrilaterals of QuadPoints.
#include "appearance/frame.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "annot/limits.hpp"
#include "appearance/color.hpp"
#include "appearance/content_text.hpp"
#include "appearance/entries.hpp"
#include "appearance/geometry.hpp"
#include "cos/names.hpp"

namespace vl::annot::appearance {

namespace names = cos::names;

namespace {

constexpr std::size_t kQuadNumbers = 8;
constexpr Rgb kRedactRed{0.89, 0.13, 0.13};

// Groups of eight finite numbers, at least one.
std::optional<std::vector<double>> quad_points(const cos::Dictionary& annotation) {
  std::optional<std::vector<double>> q = number_list(annotation, names::kQuadPoints);
  if (!q || q->empty() || q->size() % kQuadNumbers != 0 || !all_finite(*q)) return std::nullopt;
  return q;
}

struct Quad {
  Point p0, p1, p2, p3;  // upper left, upper right, lower left, lower right for upright text
};

Quad quad_at(const std::vector<double>& numbers, std::size_t index) {
  const std::span<const double, kQuadNumbers> q(numbers.data() + index * kQuadNumbers, kQuadNumbers);
  return {quad_corner(q, 0), quad_corner(q, 1), quad_corner(q, 2), quad_corner(q, 3)};
}

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The closed outline p0 p1 p3 p2, then the painting operator.
void quad_path(std::string& out, const Quad& q, std::string_view paint) {
  emit(out, "{} {} m {} {} l {} {} l {} {} l h ", {q.p0.x, q.p0.y, q.p1.x, q.p1.y, q.p3.x, q.p3.y, q.p2.x, q.p2.y});
  out += paint;
  out += '\n';
}

// A line parallel to the baseline at fraction t of the height.
void line_across(std::string& out, const Quad& q, double h, double t, const Rgb& color) {
  const Point a = lerp(q.p2, q.p0, t);
  const Point b = lerp(q.p3, q.p1, t);
  out += stroke_color(color);
  emit(out, "{} w\n{} {} m {} {} l S\n", {std::clamp(0.07 * h, 0.5, 3.0), a.x, a.y, b.x, b.y});
}

// Steps of the zigzag: ceil(length / period), within 1..kMaxSquigglySteps; a
// quotient that is negative or not a number counts as 0.
std::size_t squiggle_steps(double length, double period) {
  const double q = length / period;
  if (!(q >= 1)) return 1;
  if (q >= static_cast<double>(kMaxSquigglySteps)) return kMaxSquigglySteps;
  return static_cast<std::size_t>(std::ceil(q));
}

// A zigzag along the baseline whose even points stand 2A above it.
void squiggle(std::string& out, const Quad& q, double h, std::size_t steps, const Rgb& color) {
  const double amplitude = std::max(0.06 * h, 0.75);
  out += stroke_color(color);
  emit(out, "{} w 1 j\n", {std::clamp(0.05 * h, 0.5, 2.0)});
  const Point normal = h > 0 ? (q.p0 - q.p2) / h : Point{0, 1};
  for (std::size_t i = 0; i <= steps; ++i) {
    const double s = static_cast<double>(i) / static_cast<double>(steps);
    const Point base = q.p2 + (q.p3 - q.p2) * s;
    const Point p = base + normal * (i % 2 == 0 ? 2 * amplitude : 0);
    emit(out, i == 0 ? "{} {} m\n" : "{} {} l\n", {p.x, p.y});
  }
  out += "S\n";
}

}  // namespace

std::optional<cos::Stream> draw_text_markup(Frame& frame) {
  const std::optional<std::vector<double>> numbers = quad_points(frame.annotation);
  if (!numbers || !frame.color) return std::nullopt;
  const Rgb color = *frame.color;
  std::size_t segments = 0;
  for (std::size_t i = 0; i < numbers->size() / kQuadNumbers; ++i) {
    const Quad q = quad_at(*numbers, i);
    const double h = distance(q.p0, q.p2);
    if (frame.subtype == names::kUnderline) {
      line_across(frame.content, q, h, 0.08, color);
    } else if (frame.subtype == names::kStrikeOut) {
      line_across(frame.content, q, h, 0.42, color);
    } else if (frame.subtype == names::kHighlight) {
      frame.content += fill_color(color);
      quad_path(frame.content, q, "f");
    } else {
      const std::size_t steps = squiggle_steps(distance(q.p3, q.p2), std::max(0.25 * h, 1.5));
      segments += steps;
      if (segments > kMaxGeneratedSegments) return std::nullopt;
      squiggle(frame.content, q, h, steps, color);
    }
  }
  return frame.finish();
}

std::optional<cos::Stream> draw_redact(Frame& frame) {
  const std::optional<std::vector<double>> numbers = quad_points(frame.annotation);
  if (!numbers) return std::nullopt;
  // Always 1 wide: the mark only outlines what will be removed.
  frame.content += stroke_color(frame.color.value_or(kRedactRed));
  frame.content += "1 w\n";
  for (std::size_t i = 0; i < numbers->size() / kQuadNumbers; ++i) quad_path(frame.content, quad_at(*numbers, i), "S");
  return frame.finish();
}

}  // namespace vl::annot::appearance
