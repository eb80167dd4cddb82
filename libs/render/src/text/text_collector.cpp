#include "text/text_collector.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

#include "text/text_debug.hpp"
#include "text/unicode.hpp"

namespace vl::render::text {

namespace {

// A glyph's nominal box in glyph space: [0, w] x [-0.2, 0.8] em, which is
// [-200, 800] for 1000 units an em. A Type3 font's em is what its font
// matrix makes it, so that text in a font with the matrix [1 0 0 1] is not
// a thousand times too tall; a Type3 glyph with a box of its own takes
// that box's height instead.
constexpr double kDescent = -0.2;
constexpr double kAscent = 0.8;
constexpr double kMaxBoxSide = 10000;
// Advance of a Type3 glyph that reports none, in em; advance of an outline
// glyph without one, in glyph units (text reads no outlines to measure it).
constexpr double kType3Advance = 0.6;
constexpr double kOutlineAdvance = 500;

double advance_of(const interp::Glyph& glyph) {
  if (glyph.kind == interp::Glyph::Kind::Type3) {
    return glyph.advance && std::isfinite(*glyph.advance) && *glyph.advance > 0 ? *glyph.advance
                                                                                : kType3Advance * glyph.units_per_em;
  }
  return glyph.advance && *glyph.advance > 0 ? *glyph.advance : kOutlineAdvance;
}

void debug_write(const std::string& line) { std::fwrite(line.data(), 1, line.size(), stderr); }

}  // namespace

void TextCollector::do_draw_glyph(const interp::Glyph& glyph, const content::Matrix& transform,
                                  const content::Matrix& glyph_transform, const interp::Paint&,
                                  const interp::GlyphMode&) {
  const bool debug = debug_;
  const std::string_view kind = glyph.kind == interp::Glyph::Kind::Type3 ? "t3" : "ol";
  const content::Matrix m = glyph_transform.multiply(transform);
  std::optional<std::string> text = glyph.unicode();
  if (!text) {
    if (debug) debug_write(detail::no_unicode_line(kind, m));
    return;
  }
  if (detail::is_only_control(*text)) return;
  if (debug) debug_write(detail::glyph_line(kind, *text, transform, glyph_transform));

  const double w = advance_of(glyph);
  const bool vertical = glyph.kind == interp::Glyph::Kind::Outline && glyph.vertical;
  // The writing vector: the image of glyph space's x axis, or of its
  // downward axis for vertical writing.
  const double dx = vertical ? -m.c : m.a;
  const double dy = vertical ? -m.d : m.b;
  // Corners in quad order: the first and fourth where the glyph starts.
  using Corners = std::array<std::pair<double, double>, 4>;
  // A Type3 glyph that declares its box is as tall as that box: its em can
  // be anything the font matrix makes it, flipped included.
  const bool boxed = glyph.kind == interp::Glyph::Kind::Type3 && glyph.box;
  const double descent = boxed ? glyph.box->y0 : kDescent * glyph.units_per_em;
  const double ascent = boxed ? glyph.box->y1 : kAscent * glyph.units_per_em;
  const Corners corners = vertical ? Corners{{{0, ascent}, {0, descent}, {w, descent}, {w, ascent}}}
                                   : Corners{{{0, descent}, {w, descent}, {w, ascent}, {0, ascent}}};
  std::array<std::pair<double, double>, 4> mapped;
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (std::size_t i = 0; i < 4; ++i) {
    mapped[i] = m.apply(corners[i].first, corners[i].second);
    x0 = std::fmin(x0, mapped[i].first);
    y0 = std::fmin(y0, mapped[i].second);
    x1 = std::fmax(x1, mapped[i].first);
    y1 = std::fmax(y1, mapped[i].second);
  }
  for (const auto& [x, y] : mapped) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
  }
  if (x1 - x0 > kMaxBoxSide || y1 - y0 > kMaxBoxSide) return;

  CapturedGlyph captured;
  const double n = std::hypot(dx, dy);
  if (std::isfinite(n) && n > 0) captured.unit_direction = UnitVector{dx / n, dy / n};
  captured.direction_class = direction_class(dx, dy);
  TextGlyph& out = captured.glyph;
  out.text = std::move(*text);
  out.bbox = Rect{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1)};
  for (std::size_t i = 0; i < 4; ++i) {
    out.quad[i] = Point{static_cast<float>(mapped[i].first), static_cast<float>(mapped[i].second)};
  }
  // Far off the page a box can still overflow 32-bit floats.
  if (!std::isfinite(out.bbox.x0) || !std::isfinite(out.bbox.y0) || !std::isfinite(out.bbox.x1) ||
      !std::isfinite(out.bbox.y1)) {
    return;
  }
  out.direction = Point{static_cast<float>(captured.unit_direction.x), static_cast<float>(captured.unit_direction.y)};
  captured_.push_back(std::move(captured));
}

}  // namespace vl::render::text
