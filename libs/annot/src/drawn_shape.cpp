/*
 * Turns pointer input into annotation geometry. A drawn point sequence becomes a copy of the
 * prototype's kind with the new coordinates, or nothing when the gesture is too small or has too
 * few points. The other functions work out frames and points from a single anchor: a text box
 * sized from measured and wrapped text, the knee of a callout line, and the square around a caret.
 * They hold no state and store nothing in a document.
 */
#include "annot/drawn_shape.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/overloaded.hpp"
#include "fonts/standard_text.hpp"

namespace vl::annot {
namespace {

constexpr double kTextMargin = 4;  // each side of the text
constexpr double kMinTextBoxWidth = 40;
constexpr double kMaxTextBoxWidth = 300;
constexpr double kLineHeight = 1.2;  // of the font size
constexpr double kCaretHalfWidth = 4;
constexpr double kCaretDepth = 8;

}  // namespace

std::optional<AnnotKind> shape_from_points(const AnnotKind& prototype, std::span<const Point> points) {
  if (points.empty()) return std::nullopt;
  // Lines and boxes use just the two ends of the gesture; the points between them count only for
  // pencil strokes, polygons and polylines.
  const Point first = points.front(), last = points.back();
  const Rect box{std::min(first.x, last.x), std::min(first.y, last.y), std::max(first.x, last.x),
                 std::max(first.y, last.y)};
  const bool box_big_enough = box.x1 - box.x0 >= kMinDrawnExtent && box.y1 - box.y0 >= kMinDrawnExtent;
  const std::vector<Point> all(points.begin(), points.end());
  using K = AnnotKind;
  return std::visit(base::Overloaded{
                        [&](const K::Pencil&) -> std::optional<K> {
                          if (points.size() < 2) return std::nullopt;
                          return K(K::Pencil{{all}});
                        },
                        [&](const K::Line& line) -> std::optional<K> {
                          // Measured along the line, so a level or upright line passes although
                          // its bounding box has no height or width.
                          if (std::hypot(last.x - first.x, last.y - first.y) < kMinDrawnExtent) return std::nullopt;
                          return K(K::Line{line.start, line.end, first, last});
                        },
                        [&](const K::Rectangle&) -> std::optional<K> {
                          if (!box_big_enough) return std::nullopt;
                          return K(K::Rectangle{box});
                        },
                        [&](const K::Oval&) -> std::optional<K> {
                          if (!box_big_enough) return std::nullopt;
                          return K(K::Oval{box});
                        },
                        [&](const K::Polygon& polygon) -> std::optional<K> {
                          if (points.size() < 3) return std::nullopt;
                          return K(K::Polygon{polygon.cloud, all});
                        },
                        [&](const K::PolyLine& polyline) -> std::optional<K> {
                          if (points.size() < 2) return std::nullopt;
                          return K(K::PolyLine{polyline.start, polyline.end, all});
                        },
                        [](const auto&) -> std::optional<K> { return std::nullopt; },
                    },
                    prototype.value());
}

Rect text_box_rect(Point anchor, std::string_view text, double font_size) {
  double widest = 0;
  // The bound includes text.size(), so empty text and the empty line after a final newline are
  // measured too.
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    widest = std::max(widest, fonts::standard_text_width(text.substr(start, end - start), font_size));
    start = end + 1;
  }
  const double width = std::clamp(widest + 2 * kTextMargin, kMinTextBoxWidth, kMaxTextBoxWidth);
  const std::size_t lines = std::max<std::size_t>(fonts::wrap_text(text, font_size, width - kTextMargin).size(), 1);
  const double height = static_cast<double>(lines) * font_size * kLineHeight + kTextMargin + 2;
  // The anchor is the top left corner and the box grows downwards.
  return Rect{anchor.x, anchor.y - height, anchor.x + width, anchor.y};
}

// Halfway between the tip and the nearer side edge, at the box's middle height. For a box from
// (100, 50) to (200, 90) and a tip at (40, 0) the knee is (70, 70). A tip above or below the box
// uses the box's centre instead of an edge.
Point callout_knee(const Rect& box, Point tip) {
  const double edge = tip.x < box.x0 ? box.x0 : tip.x > box.x1 ? box.x1 : (box.x0 + box.x1) / 2;
  return {(tip.x + edge) / 2, (box.y0 + box.y1) / 2};
}

// The given point is the middle of the top edge: (100, 200) gives 96 192 104 200.
Rect caret_rect(Point at) { return Rect{at.x - kCaretHalfWidth, at.y - kCaretDepth, at.x + kCaretHalfWidth, at.y}; }

}  // namespace vl::annot
