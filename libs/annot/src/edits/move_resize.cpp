// Moving comments and fitting drawings, boxes and lines into new frames.
#include <algorithm>
#include <cmath>
#include <limits>

#include "annot/addressing.hpp"
#include "annot/comment_edits.hpp"
#include "annot/create.hpp"
#include "annot/refresh.hpp"
#include "annot/stored.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "detail/numbers.hpp"

namespace vl::annot {

namespace names = cos::names;

namespace {

// The keys whose numbers are coordinates, in the order they are moved;
// Rect and L hold one rectangle or segment, the others any number of
// points.
constexpr std::string_view kCoordinateKeys[] = {names::kRect, names::kQuadPoints, names::kL, names::kCL,
                                                names::kVertices};

// The value (followed) shifted: numbers at even positions by dx, at odd
// ones by dy, up to limit positions; anything else copied. None when the
// value is no array.
std::optional<cos::Object> shifted(const cos::Document& document, const cos::Object& value, double dx, double dy,
                                   std::size_t limit) {
  const cos::Resolved<cos::Object::Array> array = cos::array(document, value);
  if (!array) return std::nullopt;
  // A copy, so elements that are not numbers and those past the limit stay as they are. Numbers
  // held by reference are replaced by direct ones, which leaves the referenced object unmoved.
  cos::Object::Array moved = *array;
  for (std::size_t i = 0; i < moved.size() && i < limit; ++i) {
    // The position in the array decides between dx and dy, also after a skipped element: 10 null
    // 30 40 moved by 1 and 2 becomes 11 null 31 42.
    if (const std::optional<double> v = cos::number(document, cos::Resolved<cos::Object>(array, &(*array)[i]))) {
      moved[i] = cos::Object(*v + (i % 2 == 0 ? dx : dy));
    }
  }
  return cos::Object(std::move(moved));
}

// Each stroke of an InkList (followed) shifted.
std::optional<cos::Object> shifted_strokes(const cos::Document& document, const cos::Object& value, double dx,
                                           double dy) {
  const cos::Resolved<cos::Object::Array> strokes = cos::array(document, value);
  if (!strokes) return std::nullopt;
  cos::Object::Array moved = *strokes;
  for (cos::Object& stroke : moved) {
    // A stroke that is no array is kept unchanged, and the others still move.
    if (std::optional<cos::Object> s = shifted(document, stroke, dx, dy, std::numeric_limits<std::size_t>::max())) {
      stroke = std::move(*s);
    }
  }
  return cos::Object(std::move(moved));
}

// Rect and L mean something only in their first four numbers, so anything after them is not
// shifted.
std::size_t shifted_positions(std::string_view key) {
  return key == names::kRect || key == names::kL ? 4 : std::numeric_limits<std::size_t>::max();
}

std::vector<double> flat(std::span<const Point> points) {
  std::vector<double> numbers;
  for (const Point p : points) {
    numbers.push_back(p.x);
    numbers.push_back(p.y);
  }
  return numbers;
}

// Strokes of an InkList, references followed, numbers paired.
std::vector<std::vector<Point>> read_strokes(const cos::Document& document, const cos::Dictionary& dict) {
  std::vector<std::vector<Point>> strokes;
  const cos::Resolved<cos::Object::Array> array = cos::array(document, dict, names::kInkList);
  if (!array) return strokes;
  for (const cos::Object& element : *array) {
    const std::vector<double> numbers =
        detail::number_elements(document, cos::Resolved<cos::Object>(array, &element)).value_or(std::vector<double>{});
    std::vector<Point> stroke;
    for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) stroke.push_back({numbers[i], numbers[i + 1]});
    strokes.push_back(std::move(stroke));
  }
  return strokes;
}

// Linear from one range to the other: 15 in 10 to 20 lands at 50 in 0 to 100. A source range
// without extent, such as the x of an upright stroke, would divide by zero and goes to the middle
// of the target.
double mapped(double v, double from0, double from1, double to0, double to1) {
  if (from0 < from1) return to0 + (v - from0) / (from1 - from0) * (to1 - to0);
  return (to0 + to1) / 2;
}

// The arrow margin of line endings drawn at width w.
double ending_margin(double w) { return w / 2 + (6 + 3 * w) + 1; }

}  // namespace

// Shifts the coordinates of the comment and of its pop-up's Rect. The appearance isn't rebuilt:
// Rect keeps its size, and viewers place the appearance by fitting its box to Rect.
base::Status<Error> move_annotation(cos::Document& document, std::uint64_t page, std::uint64_t index, double dx,
                                    double dy, const EditStamp& stamp) {
  const double offset[] = {dx, dy};
  if (!all_sane(offset)) return base::err(Error::invalid("invalid offset"));
  VL_TRY(const AnnotationAddress address, annotation_id(document, page, index));
  VL_CHECK(ensure_unlocked(document, address.annotation));
  const cos::Dictionary before = annotation_dict(document, address.annotation);
  const std::optional<cos::ObjectId> popup = before.get_reference(names::kPopup);

  // Coordinates held by reference are read through it and written back
  // into the comment itself, so an array another object shares stays put.
  cos::Dictionary after = before;
  // Values are read from before and written to after, and one that is no array stays as it was. RD
  // is not among the keys because it holds distances, which a move doesn't change.
  for (const std::string_view key : kCoordinateKeys) {
    const cos::Object* value = before.get(key);
    if (value == nullptr) continue;
    if (std::optional<cos::Object> moved = shifted(document, *value, dx, dy, shifted_positions(key))) {
      after.set(key, std::move(*moved));
    }
  }
  if (const cos::Object* ink = before.get(names::kInkList)) {
    if (std::optional<cos::Object> moved = shifted_strokes(document, *ink, dx, dy)) {
      after.set(names::kInkList, std::move(*moved));
    }
  }
  touch_modified(after, stamp);
  // The finished dictionary replaces the old one in a single update, so the coordinates and the
  // stamp change together.
  VL_CHECK(document.update_dictionary(address.annotation.number, address.annotation.generation,
                                      [&](cos::Dictionary& dict) { dict = std::move(after); }));

  // The Popup reference may lead to something that is no dictionary; the comment has moved by then
  // and the call still succeeds.
  if (popup && document.object(popup->number)->as_dict() != nullptr) {
    const cos::Dictionary popup_dict = annotation_dict(document, *popup);
    if (const cos::Object* rect = popup_dict.get(names::kRect)) {
      if (std::optional<cos::Object> moved = shifted(document, *rect, dx, dy, 4)) {
        VL_CHECK(document.update_dictionary(popup->number, popup->generation,
                                            [&](cos::Dictionary& dict) { dict.set(names::kRect, std::move(*moved)); }));
      }
    }
  }
  return base::ok_status<Error>();
}

// Scales the strokes into the new Rect while the margins between strokes and Rect keep their size,
// as line width doesn't grow with the drawing. With strokes from 10 to 90 in a Rect from 5 to 95,
// a new Rect from 5 to 185 gives an inner range of 10 to 180, and x = 50 becomes 10 + 40 / 80 *
// 170 = 95.
base::Status<Error> resize_drawing(cos::Document& document, cos::ObjectId annotation, const Rect& rect,
                                   const EditStamp& stamp) {
  const cos::Dictionary dict = annotation_dict(document, annotation);
  std::vector<std::vector<Point>> strokes = read_strokes(document, dict);
  std::vector<Point> all;
  for (const auto& stroke : strokes) all.insert(all.end(), stroke.begin(), stroke.end());
  // Empty strokes alone count as none; the bounds below need a first point.
  if (all.empty()) return base::err(Error::invalid("the drawing has no strokes"));
  Rect b{all[0].x, all[0].y, all[0].x, all[0].y};
  for (const Point p : all) b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
  const std::optional<std::vector<double>> stored = detail::number_elements(document, dict, names::kRect);
  // Without four stored numbers the strokes' own bounds serve as the old Rect, and all margins
  // come out as 0.
  const Rect r =
      stored && stored->size() == 4 ? normalize_rect({(*stored)[0], (*stored)[1], (*stored)[2], (*stored)[3]}) : b;
  // Strokes that reach beyond the stored Rect on a side get no margin there, not a negative one.
  const double m0 = std::max(b.x0 - r.x0, 0.0);
  const double m1 = std::max(b.y0 - r.y0, 0.0);
  const double m2 = std::max(r.x1 - b.x1, 0.0);
  const double m3 = std::max(r.y1 - b.y1, 0.0);
  const Rect n = rect;
  const Rect inner{n.x0 + m0, n.y0 + m1, n.x1 - m2, n.y1 - m3};
  const double numbers[] = {n.x0, n.y0, n.x1, n.y1};
  // The margins must fit inside the new rectangle, or the strokes would be mirrored. rect is not
  // normalized here, so swapped corners are refused as too small.
  if (!all_sane(numbers) || inner.x1 < inner.x0 || inner.y1 < inner.y0 || n.x1 - n.x0 < 1 || n.y1 - n.y0 < 1) {
    return base::err(invalid("rectangle (too small)"));
  }
  cos::Object::Array ink;
  for (std::vector<Point>& stroke : strokes) {
    for (Point& p : stroke) {
      p = {mapped(p.x, b.x0, b.x1, inner.x0, inner.x1), mapped(p.y, b.y0, b.y1, inner.y0, inner.y1)};
    }
    // The strokes are written as direct arrays of direct numbers, whatever references the old list
    // used.
    ink.push_back(numbers_array(flat(stroke)));
  }
  VL_CHECK(document.update_dictionary(annotation.number, annotation.generation, [&](cos::Dictionary& target) {
    target.set(names::kInkList, cos::Object(std::move(ink)));
    target.set(names::kRect, rect_array(n));
    touch_modified(target, stamp);
  }));
  return refresh_appearance(document, annotation);
}

// rect is the text box alone. For a callout the stored Rect becomes larger, so that it takes in
// the line and its ending, and RD records where the box lies in it.
base::Status<Error> resize_box(cos::Document& document, cos::ObjectId annotation, const Rect& rect,
                               const EditStamp& stamp) {
  const Rect x = normalize_rect(rect);
  const double numbers[] = {rect.x0, rect.y0, rect.x1, rect.y1};
  if (!all_sane(numbers) || x.x1 - x.x0 < 1 || x.y1 - x.y0 < 1) return base::err(invalid("rectangle (too small)"));
  const cos::Dictionary dict = annotation_dict(document, annotation);
  std::vector<double> line;
  if (const cos::Object::Array* cl = dict.get_array(names::kCL)) {
    for (const cos::Object& element : *cl) {
      if (const std::optional<double> v = element.as_f64()) line.push_back(*v);
    }
  }
  // Six numbers are tip, knee and end. With any other count the comment is treated as a plain box
  // and its CL is left as it is.
  const bool callout = line.size() == 6;
  Rect frame = x;
  std::vector<double> new_line;
  if (callout) {
    const Point tip{line[0], line[1]};
    const Point knee{line[2], line[3]};
    // Tip and knee stay where they are; only the end is worked out again, to follow the resized
    // box.
    const Point end = callout_end_point(x, knee);
    // Room for the ending at the tip. At border width 1 the margin is 0.5 + 9 + 1 = 10.5, so a tip
    // at (40, 70) and a knee at (70, 70) give 29.5 59.5 80.5 80.5.
    const Rect around =
        inflate_rect(normalize_rect({tip.x, tip.y, knee.x, knee.y}), ending_margin(border_width(document, dict)));
    frame = {std::min(x.x0, around.x0), std::min(x.y0, around.y0), std::max(x.x1, around.x1),
             std::max(x.y1, around.y1)};
    new_line = {tip.x, tip.y, knee.x, knee.y, end.x, end.y};
  }
  VL_CHECK(document.update_dictionary(annotation.number, annotation.generation, [&](cos::Dictionary& target) {
    target.set(names::kRect, rect_array(frame));
    if (callout) {
      target.set(names::kCL, numbers_array(new_line));
      // The distances from frame to box in the order left, bottom, right, top. A box of 100 50 200
      // 90 with the callout above has the frame 29.5 50 200 90 and the margins 70.5 0 0 0;
      // fit_text_box adds them back to find the box.
      const double margins[] = {x.x0 - frame.x0, x.y0 - frame.y0, frame.x1 - x.x1, frame.y1 - x.y1};
      target.set(names::kRD, numbers_array(margins));
    } else {
      // Rect is the box itself now, and an old RD would make the text area smaller than asked for.
      target.remove(names::kRD);
    }
    touch_modified(target, stamp);
  }));
  return refresh_appearance(document, annotation);
}

// Enlarges Rect in the given dictionary so that drawn line endings aren't cut off. It stores
// nothing in the document; the caller does that. A dictionary it can't read, or of another
// subtype, is left unchanged.
void fit_rect_to_line_endings(const cos::Document& document, cos::Dictionary& annotation) {
  const cos::Object* subtype = annotation.get(names::kSubtype);
  if (subtype == nullptr) return;
  const bool line = subtype->is_name(names::kLine);
  if (!line && !subtype->is_name(names::kPolyLine)) return;
  const std::optional<std::vector<LineEnding>> endings = line_endings(annotation);
  if (!endings || std::none_of(endings->begin(), endings->end(), [](LineEnding e) { return e.is_drawn(); })) return;
  const std::optional<std::vector<Point>> points = read_points(annotation, line ? names::kL : names::kVertices);
  if (!points) return;
  Rect g{(*points)[0].x, (*points)[0].y, (*points)[0].x, (*points)[0].y};
  for (const Point p : *points)
    g = {std::min(g.x0, p.x), std::min(g.y0, p.y), std::max(g.x1, p.x), std::max(g.y1, p.y)};
  // The margin goes around all points, not just the two ends. At width 1, a line from (0, 0) to
  // (100, 0) needs -10.5 -10.5 110.5 10.5.
  g = inflate_rect(g, ending_margin(border_width(document, annotation)));
  const cos::Object::Array* stored = annotation.get_array(names::kRect);
  if (stored == nullptr) return;
  std::vector<double> r;
  for (const cos::Object& element : *stored) {
    if (const std::optional<double> v = element.as_f64()) r.push_back(*v);
  }
  if (r.size() < 4) return;
  // Each side only moves outwards, so a Rect that is already larger keeps its size. The comparison
  // takes the stored numbers as lower left corner, then upper right.
  const Rect grown{std::min(r[0], g.x0), std::min(r[1], g.y0), std::max(r[2], g.x1), std::max(r[3], g.y1)};
  // Written only on a change, so a Rect that is large enough keeps its stored form.
  if (grown != Rect{r[0], r[1], r[2], r[3]}) annotation.set(names::kRect, rect_array(grown));
}

}  // namespace vl::annot
