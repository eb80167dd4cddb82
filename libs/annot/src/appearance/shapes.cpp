// Rectangles, ovals, carets and freehand ink.
#include "appearance/frame.hpp"

#include <optional>
#include <vector>

#include "appearance/color.hpp"
#include "appearance/content_text.hpp"
#include "appearance/entries.hpp"
#include "appearance/geometry.hpp"
#include "cos/names.hpp"
#include "cos/object.hpp"

namespace vl::annot::appearance {

namespace names = cos::names;

namespace {

constexpr Rgb kCaretBlue{0, 0.47, 0.84};
// Length of the segment that makes a one-point ink stroke show as a dot.
constexpr double kDotLength = 0.01;

}  // namespace

std::string paint_operator(bool fill, bool stroke) {
  // B fills and strokes, while n ends the path unpainted; callers append the result directly after
  // the path, with no operator between them.
  if (fill && stroke) return "B\n";
  if (fill) return "f\n";
  if (stroke) return "S\n";
  return "n\n";
}

std::optional<cos::Stream> draw_shape(Frame& frame) {
  const std::optional<Rgb> interior = interior_color(frame.annotation, std::nullopt);
  // Neither colour: an invisible appearance.
  if (!frame.color && !interior) return frame.finish();
  // Inset by half the border so that the stroke stays inside Rect.
  const double half = frame.width / 2;
  // A 100 by 50 Rect at the origin with width 4 becomes 2, 2, 98, 48, so the outer edge of the
  // stroke falls on Rect.
  const cos::Rect inner{frame.rect.x0 + half, frame.rect.y0 + half, frame.rect.x1 - half, frame.rect.y1 - half};
  std::string& out = frame.content;
  if (interior) out += fill_color(*interior);
  if (frame.color) {
    out += stroke_color(*frame.color);
    emit(out, "{} w\n", {frame.width});
    out += dash_pattern(frame.annotation);
  }
  if (frame.subtype == names::kSquare) {
    emit(out, "{} {} {} {} re\n", {inner.x0, inner.y0, inner.x1 - inner.x0, inner.y1 - inner.y0});
  } else {
    out += ellipse_path(inner);
  }
  // A width of 0 means no stroke here; in PDF, stroking with "0 w" would still paint the thinnest
  // line the device can show.
  out += paint_operator(interior.has_value(), frame.color && frame.width > 0);
  return frame.finish();
}

std::optional<cos::Stream> draw_caret(Frame& frame) {
  const cos::Rect& r = frame.rect;
  const double w = r.x1 - r.x0;
  const double h = r.y1 - r.y0;
  const double mx = (r.x0 + r.x1) / 2;
  // Concave sides, the tip at the top middle, the base on the bottom edge.
  frame.content += fill_color(frame.color.value_or(kCaretBlue));
  // In a 10 by 20 box at the origin the left side runs from (0,0) with controls (4,4) and (5,15)
  // to the tip (5,20). The right side mirrors it down to (10,0), and h closes along the bottom.
  emit(frame.content, "{} {} m {} {} {} {} {} {} c {} {} {} {} {} {} c h f\n",
       {r.x0, r.y0, mx - 0.1 * w, r.y0 + 0.2 * h, mx, r.y1 - 0.25 * h, mx, r.y1, mx, r.y1 - 0.25 * h, mx + 0.1 * w,
        r.y0 + 0.2 * h, r.x1, r.y0});
  return frame.finish();
}

std::optional<cos::Stream> draw_ink(Frame& frame) {
  const cos::Object::Array* strokes = frame.annotation.get_array(names::kInkList);
  if (!frame.color || strokes == nullptr) return std::nullopt;
  std::string& out = frame.content;
  out += stroke_color(*frame.color);
  emit(out, "{} w 1 J 1 j\n", {frame.width});
  // One malformed stroke gives up the whole drawing, but a stroke without a full point is skipped.
  // An empty InkList still yields a form, holding only the pen set-up.
  for (const cos::Object& stroke : *strokes) {
    const cos::Object::Array* elements = stroke.as_array();
    if (elements == nullptr) return std::nullopt;
    const std::optional<std::vector<double>> numbers = numbers_of(*elements);
    if (!numbers || !all_finite(*numbers)) return std::nullopt;
    const std::vector<Point> points = points_of(*numbers);
    if (points.empty()) continue;
    emit(out, "{} {} m\n", {points[0].x, points[0].y});
    if (points.size() == 1) {
      // A bare "m" paints nothing; with the round caps set above, this tiny segment shows as a dot
      // about as wide as the pen.
      emit(out, "{} {} l\n", {points[0].x + kDotLength, points[0].y});
    } else if (points.size() == 2) {
      emit(out, "{} {} l\n", {points[1].x, points[1].y});
    } else {
      // Relies on the "m" above having moved to points[0]. Two points take the branch before this
      // one, since their curve would be straight anyway.
      out += smooth_stroke(points);
    }
    out += "S\n";
  }
  return frame.finish();
}

}  // namespace vl::annot::appearance
