// The geometry check of new comments: what makes a request drawable, and
// the Rect it gets.
#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "annot/appearance.hpp"
#include "annot/create.hpp"
#include "base/overloaded.hpp"

namespace vl::annot {

namespace {

// The box of a note or an attachment icon.
constexpr double kIconSize = 20;

// Room for a line ending at stroke width w: width 2 gives 12.
double arrow_size(double w) { return 6 + 3 * w; }

bool sane_point(Point p) { return is_sane(p.x) && is_sane(p.y); }

bool sane_points(std::span<const Point> points) { return std::all_of(points.begin(), points.end(), sane_point); }

bool sane_rect(const Rect& r) {
  const double numbers[] = {r.x0, r.y0, r.x1, r.y1};
  return all_sane(numbers);
}

double width_of(const Rect& r) { return r.x1 - r.x0; }
double height_of(const Rect& r) { return r.y1 - r.y0; }

// The bounding box of points, which must not be empty.
Rect bounds(std::span<const Point> points) {
  // Starts inside out, so the first point replaces all four sides. With no points the box would
  // stay infinite, which is why callers reject empty input first.
  Rect box{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
           -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (const Point p : points) {
    box = {std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x), std::max(box.y1, p.y)};
  }
  return box;
}

// Each quad holds four corners as x, y pairs. Their order does not matter here, because only the
// bounding box is taken from them.
std::vector<Point> quad_corners(std::span<const Quad> quads) {
  std::vector<Point> corners;
  for (const Quad& q : quads) {
    for (std::size_t i = 0; i < 8; i += 2) corners.push_back({q[i], q[i + 1]});
  }
  return corners;
}

// Accepts a rectangle at least 1 wide and 1 high. The size is measured after normalizing, while
// the sanity check looks at the numbers as given. The text in what names the rejected part in the
// error.
base::Result<Rect, Error> framed(const Rect& rect, std::string_view what) {
  const Rect r = normalize_rect(rect);
  if (!sane_rect(rect) || width_of(r) < 1 || height_of(r) < 1) return base::err(invalid(what));
  return r;
}

// The position is the top left corner of the icon: 100, 700 gives the box 100, 680, 120, 700.
base::Result<Rect, Error> icon(Point position) {
  if (!sane_point(position)) return base::err(invalid("position"));
  return Rect{position.x, position.y - kIconSize, position.x + kIconSize, position.y};
}

base::Result<Rect, Error> quads(std::span<const Quad> list) {
  const std::vector<Point> corners = quad_corners(list);
  if (list.empty() || !sane_points(corners)) return base::err(invalid("text area (no quadrilaterals)"));
  return bounds(corners);
}

// Pools the points of all strokes, so an empty stroke does no harm as long as another has a point.
// A single dot is valid too: with stroke width 4 the margin is 3, and the dot gets a box of 6 by
// 6.
base::Result<Rect, Error> drawing(const Strokes& strokes, double h) {
  std::vector<Point> points;
  for (const std::vector<Point>& stroke : strokes) points.insert(points.end(), stroke.begin(), stroke.end());
  if (points.empty() || !sane_points(points)) return base::err(invalid("drawing (no points)"));
  return inflate_rect(bounds(points), h + 1);
}

}  // namespace

// Checks the shape of a request and returns the rectangle that encloses what will be drawn. Shapes
// made of points are grown by half the stroke width plus 1, and by more where line endings or
// clouds stick out. Framed kinds keep their own rectangle, since they are given as a box.
base::Result<Rect, Error> validate_geometry(const AnnotKind& kind, const AnnotStyle& style) {
  const double w = style.width > 0 ? style.width : 0;
  const double h = w / 2;
  const double a = arrow_size(w);
  using K = AnnotKind;
  return std::visit(
      base::Overloaded{
          [](const K::Note& k) { return icon(k.position); },
          [](const K::FileAttachment& k) { return icon(k.position); },
          [](const K::TextMarkup& k) { return quads(k.quads); },
          [](const K::Redact& k) { return quads(k.quads); },
          [](const K::Rectangle& k) { return framed(k.rect, "rectangle (too small)"); },
          [](const K::Oval& k) { return framed(k.rect, "rectangle (too small)"); },
          [](const K::TextBox& k) { return framed(k.rect, "rectangle (too small)"); },
          [](const K::Typewriter& k) { return framed(k.rect, "rectangle (too small)"); },
          [](const K::Mark& k) { return framed(k.rect, "rectangle (too small)"); },
          [](const K::DynamicStamp& k) { return framed(k.rect, "rectangle (too small)"); },
          [](const K::TypedSignature& k) { return framed(k.rect, "rectangle (too small)"); },
          [](const K::InsertedText& k) { return framed(k.rect, "caret"); },
          [](const K::PictureStamp& k) -> base::Result<Rect, Error> {
            const Rect r = normalize_rect(k.rect);
            // A picture may be smaller than 1 unit, so only a size that is not positive is
            // refused.
            if (!sane_rect(k.rect) || !(width_of(r) > 0) || !(height_of(r) > 0)) {
              return base::err(invalid("rectangle (empty)"));
            }
            return r;
          },
          [&](const K::Line& k) -> base::Result<Rect, Error> {
            // The length is tested and not the box, because a level or upright line has a box with
            // no height or width and is still valid.
            if (!sane_point(k.from) || !sane_point(k.to) || std::hypot(k.to.x - k.from.x, k.to.y - k.from.y) < 1) {
              return base::err(invalid("line (too short)"));
            }
            // One drawn ending widens all four sides. At stroke width 2 the margin is 14 with an
            // ending and 2 without.
            const double e = k.start.is_drawn() || k.end.is_drawn() ? a : 0;
            const Point ends[] = {k.from, k.to};
            return inflate_rect(bounds(ends), h + e + 1);
          },
          [&](const K::Pencil& k) { return drawing(k.strokes, h); },
          [&](const K::Signature& k) { return drawing(k.strokes, h); },
          [&](const K::Polygon& k) -> base::Result<Rect, Error> {
            if (k.vertices.size() <= 2 || !sane_points(k.vertices)) {
              return base::err(invalid("polygon (it needs three points)"));
            }
            const Rect box = bounds(k.vertices);
            // Both sides must reach 1, so three points on a level line are refused although their
            // number is sufficient.
            if (width_of(box) < 1 || height_of(box) < 1) return base::err(invalid("polygon (it needs three points)"));
            const double cloud = k.cloud ? 1.5 * appearance::cloud_size(w) : 0;
            return inflate_rect(box, h + 1 + cloud);
          },
          [&](const K::PolyLine& k) -> base::Result<Rect, Error> {
            if (k.vertices.size() <= 1 || !sane_points(k.vertices)) {
              return base::err(invalid("connected lines (they need two points)"));
            }
            const Rect box = bounds(k.vertices);
            // Only the longer side must reach 1, so a straight level or upright run passes here,
            // unlike in a polygon.
            if (std::max(width_of(box), height_of(box)) < 1) {
              return base::err(invalid("connected lines (they need two points)"));
            }
            const double e = k.start.is_drawn() || k.end.is_drawn() ? a : 0;
            return inflate_rect(box, h + 1 + e);
          },
          [&](const K::Callout& k) -> base::Result<Rect, Error> {
            const Rect box = normalize_rect(k.box);
            if (!sane_rect(k.box) || !sane_point(k.knee) || !sane_point(k.tip) || width_of(box) < 1 ||
                height_of(box) < 1) {
              return base::err(invalid("callout"));
            }
            // Only the part from knee to tip is grown, with room for an ending whatever the ending
            // is. The union with the text box then also covers the part that joins the box to the
            // knee.
            const Point line[] = {k.knee, k.tip};
            const Rect grown = inflate_rect(bounds(line), h + a + 1);
            return Rect{std::min(box.x0, grown.x0), std::min(box.y0, grown.y0), std::max(box.x1, grown.x1),
                        std::max(box.y1, grown.y1)};
          },
      },
      kind.value());
}

// Picks the middle of the box side that faces the knee, and expects a normalized box. Left and
// right are tested first, so they win at the corners: for the box 100, 100, 200, 150 a knee at 80,
// 300 gives 100, 125, while a knee at 150, 300 gives 150, 150. A knee inside or below the box gets
// the bottom side.
Point callout_end_point(const Rect& box, Point knee) {
  const double mx = (box.x0 + box.x1) / 2;
  const double my = (box.y0 + box.y1) / 2;
  if (box.x0 > knee.x) return {box.x0, my};
  if (box.x1 < knee.x) return {box.x1, my};
  return box.y1 < knee.y ? Point{mx, box.y1} : Point{mx, box.y0};
}

}  // namespace vl::annot
