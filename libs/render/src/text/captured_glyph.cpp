#include "text/captured_glyph.hpp"

#include <algorithm>
#include <cmath>

#include "render/text/line_layout.hpp"

namespace vl::render::text {

namespace {

// The 32-bit constant widened, as the direction tests have always used it.
constexpr double kAngleTolerance = static_cast<double>(0.15f);

double height(const Extent& e) { return e.y1 - e.y0; }
double centre(const Extent& e) { return (e.y0 + e.y1) / 2; }

}  // namespace

DirectionClass direction_class(double dx, double dy) {
  const double ax = std::fabs(dx);
  const double ay = std::fabs(dy);
  if (ax >= ay) return dx >= 0 ? DirectionClass::LeftToRight : DirectionClass::RightToLeft;
  return dy > 0 ? DirectionClass::TopToBottom : DirectionClass::BottomToTop;
}

Extent extent_along(const TextGlyph& glyph, UnitVector d) {
  double u[4];
  double v[4];
  for (int i = 0; i < 4; ++i) {
    const double px = glyph.quad[i].x;
    const double py = glyph.quad[i].y;
    u[i] = px * d.x + py * d.y;
    v[i] = py * d.x - px * d.y;
  }
  const double start = (u[0] + u[3]) / 2;
  const double end = (u[1] + u[2]) / 2;
  return Extent{std::min(start, end), std::min({v[0], v[1], v[2], v[3]}), std::max(start, end),
                std::max({v[0], v[1], v[2], v[3]})};
}

bool is_oblique(UnitVector d) { return std::min(std::fabs(d.x), std::fabs(d.y)) > kAngleTolerance; }

bool same_direction(UnitVector d, UnitVector e) {
  return d.x * e.x + d.y * e.y > 0 && std::fabs(d.x * e.y - d.y * e.x) <= kAngleTolerance;
}

bool continues(const CapturedGlyph& a, const CapturedGlyph& b) {
  const UnitVector da = a.unit_direction;
  const UnitVector db = b.unit_direction;
  if (std::fabs(da.x * db.y - da.y * db.x) >= da.x * db.x + da.y * db.y) return false;
  const Extent ea = extent_along(a.glyph, da);
  const Extent eb = extent_along(b.glyph, da);
  const Extent eb_own = extent_along(b.glyph, db);
  const double size = std::max(std::min(height(ea), height(eb_own)), 0.1);
  const double offset = std::fabs(centre(eb) - centre(ea));
  return offset < 0.5 * size && eb.x0 - ea.x1 < 3 * size && eb.x0 > ea.x0 - 2 * size;
}

std::size_t run_end(const std::vector<CapturedGlyph>& captured, std::size_t start) {
  std::size_t end = start + 1;
  while (end < captured.size() && continues(captured[end - 1], captured[end])) ++end;
  return end;
}

GroupLayout layout_group(const std::vector<CapturedGlyph>& captured, const std::vector<std::size_t>& members,
                         const std::vector<Rect>& frame_boxes, float word_space) {
  std::vector<TextGlyph> framed;
  framed.reserve(members.size());
  GroupLayout layout;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const TextGlyph& glyph = captured[members[i]].glyph;
    layout.key = std::min(layout.key, glyph.bbox.y0);
    TextGlyph copy;
    copy.text = glyph.text;
    copy.bbox = frame_boxes[i];
    framed.push_back(std::move(copy));
  }
  LineLayout lines = layout_lines(framed, word_space);
  layout.order.reserve(lines.order.size());
  for (const std::size_t position : lines.order) layout.order.push_back(members[position]);
  layout.lines = std::move(lines.lines);
  layout.space_before = std::move(lines.space_before);
  return layout;
}

float page_word_space_of(const std::vector<CapturedGlyph>& captured) {
  std::vector<std::vector<TextGlyph>> runs;
  for (std::size_t start = 0; start < captured.size();) {
    const std::size_t end = run_end(captured, start);
    const UnitVector d = captured[start].unit_direction;
    std::vector<TextGlyph>& run = runs.emplace_back();
    for (std::size_t i = start; i < end; ++i) {
      const Extent e = extent_along(captured[i].glyph, d);
      TextGlyph along;
      along.text = captured[i].glyph.text;
      along.bbox =
          Rect{static_cast<float>(e.x0), static_cast<float>(e.y0), static_cast<float>(e.x1), static_cast<float>(e.y1)};
      run.push_back(std::move(along));
    }
    start = end;
  }
  return page_word_space(runs);
}

}  // namespace vl::render::text
