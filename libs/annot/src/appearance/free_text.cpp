// Text boxes, typewriter text and callouts: wrapped Helvetica text in the
// colour and size of DA, an optional background and border, and for
// callouts a leader line ending in a decoration.
#include "appearance/frame.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "annot/appearance.hpp"
#include "appearance/color.hpp"
#include "appearance/content_text.hpp"
#include "appearance/entries.hpp"
#include "appearance/form.hpp"
#include "appearance/geometry.hpp"
#include "appearance/line_ending_path.hpp"
#include "cos/names.hpp"
#include "cos/object.hpp"
#include "fonts/standard_text.hpp"

namespace vl::annot::appearance {

namespace names = cos::names;

namespace {

constexpr Rgb kWhite{1, 1, 1};
// Space between the border and the text.
constexpr double kTextPadding = 2;
// The thinnest leader line.
constexpr double kMinLeaderWidth = 0.5;

// The leader line of a callout, drawn before the box so that the
// background covers what lies inside it. Sets the inner box (Rect inset by
// RD); false when CL, RD, LE or the box are unusable.
bool draw_leader(Frame& frame, const Rgb& text_color, double border, cos::Rect& inner) {
  const cos::Dictionary& annotation = frame.annotation;
  const std::optional<std::vector<double>> cl = number_list(annotation, names::kCL);
  const std::optional<std::vector<double>> rd = number_list(annotation, names::kRD);
  if (!cl || (cl->size() != 4 && cl->size() != 6)) return false;
  if (!rd || rd->size() != 4 || !all_finite(*rd) ||
      std::any_of(rd->begin(), rd->end(), [](double v) { return v < 0; })) {
    return false;
  }
  const cos::Rect& r = frame.rect;
  inner = {r.x0 + (*rd)[0], r.y0 + (*rd)[1], r.x1 - (*rd)[2], r.y1 - (*rd)[3]};
  if (inner.x1 - inner.x0 < 1 || inner.y1 - inner.y0 < 1) return false;
  std::optional<LineEnding> ending = LineEnding::None;
  if (annotation.contains_key(names::kLE)) {
    ending =
        is_utf8_name(annotation, names::kLE) ? LineEnding::from_name(*name_text(annotation, names::kLE)) : std::nullopt;
  }
  const std::vector<Point> points = points_of(*cl);
  if (!ending || points.size() < 2 || !all_finite(*cl)) return false;
  const double lw = std::max(border, kMinLeaderWidth);
  frame.content += stroke_color(text_color) + fill_color(frame.color.value_or(kWhite));
  emit(frame.content, "{} w 1 J 1 j\n", {lw});
  for (std::size_t k = 0; k < points.size(); ++k) {
    emit(frame.content, k == 0 ? "{} {} m\n" : "{} {} l\n", {points[k].x, points[k].y});
  }
  frame.content += "S\n";
  return line_ending(frame.content, *ending, points[0], points[1], lw);
}

}  // namespace

std::optional<cos::Stream> draw_free_text(Frame& frame) {
  const cos::Dictionary& annotation = frame.annotation;
  const DefaultAppearance da = parse_default_appearance(annotation);
  const double border =
      annotation.contains_key(names::kBS) || annotation.contains_key(names::kBorder) ? frame.width : 0;
  cos::Rect inner = frame.rect;
  if (annotation.contains_key(names::kCL) && !draw_leader(frame, da.color, border, inner)) return std::nullopt;
  std::string& out = frame.content;
  const double w = inner.x1 - inner.x0;
  const double h = inner.y1 - inner.y0;
  if (frame.color) {
    out += fill_color(*frame.color);
    emit(out, "{} {} {} {} re f\n", {inner.x0, inner.y0, w, h});
  }
  if (border > 0) {
    // In the text colour, inside the inner box; the dash ends with it.
    const double half = border / 2;
    out += stroke_color(da.color);
    emit(out, "{} w\n", {border});
    out += dash_pattern(annotation);
    emit(out, "{} {} {} {} re S\n[] 0 d\n", {inner.x0 + half, inner.y0 + half, w - border, h - border});
  }
  emit(out, "{} {} {} {} re W n\nBT\n/Helv {} Tf\n", {inner.x0, inner.y0, w, h, da.size});
  out += fill_color(da.color);
  const double pad = border + kTextPadding;
  const double avail = std::max(w - 2 * pad, 1.0);
  const std::int64_t align = annotation.get_i64(names::kQ).value_or(0);
  const std::string text = string_text(annotation, names::kContents).value_or("");
  // An empty text has no line to show.
  const std::vector<std::string> lines =
      text.empty() ? std::vector<std::string>() : fonts::wrap_text(text, da.size, avail);
  double y = inner.y1 - pad - 0.9 * da.size;
  for (const std::string& line : lines) {
    // Lines falling more than one size below the box are left out; the
    // clip cuts the rest.
    if (y < inner.y0 - da.size) break;
    const double width = fonts::standard_text_width(line, da.size);
    const double x = align == 1   ? inner.x0 + pad + (avail - width) / 2
                     : align == 2 ? inner.x1 - pad - width
                                  : inner.x0 + pad;
    emit(out, "1 0 0 1 {} {} Tm ", {x, y});
    append_text_literal(out, line);
    out += " Tj\n";
    y -= 1.2 * da.size;
  }
  out += "ET\n";
  set_helvetica_font(frame.resources);
  return frame.finish();
}

}  // namespace vl::annot::appearance
