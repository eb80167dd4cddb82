#include "text/text_collector.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

#include "base/ligatures.hpp"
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

// Corners in glyph space in quad order: the first and fourth where the
// glyph starts.
using Corners = std::array<std::pair<double, double>, 4>;

// The glyph's nominal box of advance w, the share from `from` to `to` (0
// to 1) of it along the writing direction: across x for horizontal
// writing, down from the ascent for vertical.
Corners glyph_corners(double w, double ascent, double descent, bool vertical, double from = 0, double to = 1) {
  if (vertical) {
    const double top = ascent + (descent - ascent) * from;
    const double bottom = ascent + (descent - ascent) * to;
    return Corners{{{0, top}, {0, bottom}, {w, bottom}, {w, top}}};
  }
  return Corners{{{w * from, descent}, {w * to, descent}, {w * to, ascent}, {w * from, ascent}}};
}

// Sets the glyph's box and quad in page space from its glyph-space corners
// through m; false when they are not finite or too large.
bool capture_box(const content::Matrix& m, const Corners& corners, CapturedGlyph& captured) {
  Corners mapped;
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (std::size_t i = 0; i < 4; ++i) {
    mapped[i] = m.apply(corners[i].first, corners[i].second);
    if (!std::isfinite(mapped[i].first) || !std::isfinite(mapped[i].second)) return false;
    x0 = std::fmin(x0, mapped[i].first);
    y0 = std::fmin(y0, mapped[i].second);
    x1 = std::fmax(x1, mapped[i].first);
    y1 = std::fmax(y1, mapped[i].second);
  }
  if (x1 - x0 > kMaxBoxSide || y1 - y0 > kMaxBoxSide) return false;
  TextGlyph& out = captured.glyph;
  out.bbox = Rect{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1)};
  for (std::size_t i = 0; i < 4; ++i) {
    out.quad[i] = Point{static_cast<float>(mapped[i].first), static_cast<float>(mapped[i].second)};
  }
  // Far off the page a box can still overflow 32-bit floats.
  if (!std::isfinite(out.bbox.x0) || !std::isfinite(out.bbox.y0) || !std::isfinite(out.bbox.x1) ||
      !std::isfinite(out.bbox.y1)) {
    return false;
  }
  out.direction = Point{static_cast<float>(captured.unit_direction.x), static_cast<float>(captured.unit_direction.y)};
  return true;
}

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
  // A Type3 glyph that declares its box is as tall as that box: its em can
  // be anything the font matrix makes it, flipped included.
  const bool boxed = glyph.kind == interp::Glyph::Kind::Type3 && glyph.box;
  const double descent = boxed ? glyph.box->y0 : kDescent * glyph.units_per_em;
  const double ascent = boxed ? glyph.box->y1 : kAscent * glyph.units_per_em;

  CapturedGlyph captured;
  const double n = std::hypot(dx, dy);
  if (std::isfinite(n) && n > 0) captured.unit_direction = UnitVector{dx / n, dy / n};
  captured.direction_class = direction_class(dx, dy);

  // A ligature reads as its letters, each with its share of the glyph
  // along the writing direction, so that search, marks and copy see
  // letters and a mark on any of them covers part of the glyph.
  if (text->find("\xEF\xAC") != std::string::npos) *text = base::spell_out_ligatures(*text);
  const bool split = text->size() > 1 && std::all_of(text->begin(), text->end(), [](char c) {
                       return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
                     });
  // The whole glyph passes or fails the size limits, not each share.
  if (!capture_box(m, glyph_corners(w, ascent, descent, vertical), captured)) return;
  if (!split) {
    captured.glyph.text = std::move(*text);
    captured_.push_back(std::move(captured));
    return;
  }
  const double count = static_cast<double>(text->size());
  for (std::size_t piece = 0; piece < text->size(); ++piece) {
    const double from = static_cast<double>(piece) / count;
    const double to = piece + 1 == text->size() ? 1 : static_cast<double>(piece + 1) / count;
    if (!capture_box(m, glyph_corners(w, ascent, descent, vertical, from, to), captured)) return;
    captured.glyph.text = std::string(1, (*text)[piece]);
    captured_.push_back(captured);
  }
}

}  // namespace vl::render::text
