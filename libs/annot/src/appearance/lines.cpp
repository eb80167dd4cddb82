// Lines and arrows, polylines, polygons (plain and cloudy), and the
// measurement label the measuring tools put on them.
#include "appearance/frame.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "annot/appearance.hpp"
#include "annot/limits.hpp"
#include "appearance/cloud.hpp"
#include "appearance/color.hpp"
#include "appearance/content_text.hpp"
#include "appearance/entries.hpp"
#include "appearance/form.hpp"
#include "appearance/geometry.hpp"
#include "appearance/line_ending_path.hpp"
#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/object.hpp"
#include "fonts/standard_text.hpp"

namespace vl::annot::appearance {

namespace names = cos::names;

namespace {

constexpr Rgb kLabelBlue{0, 0.47, 0.84};
constexpr double kLabelSize = 10;
// The label's baseline stands this far below the top of Rect.
constexpr double kLabelDrop = 12;

using Endings = std::pair<LineEnding, LineEnding>;

// LE as exactly two known style names; none for anything else.
std::optional<Endings> read_endings(const cos::Dictionary& annotation) {
  // Callers take none as a malformed entry and give up the appearance, so they test first whether
  // LE is present at all.
  const cos::Object::Array* le = annotation.get_array(names::kLE);
  if (le == nullptr || le->size() != 2) return std::nullopt;
  const base::ByteVec* first = (*le)[0].as_name();
  const base::ByteVec* second = (*le)[1].as_name();
  if (first == nullptr || second == nullptr) return std::nullopt;
  const std::optional<LineEnding> start = LineEnding::from_name(base::as_chars(*first));
  const std::optional<LineEnding> end = LineEnding::from_name(base::as_chars(*second));
  if (!start || !end) return std::nullopt;
  return Endings{*start, *end};
}

// Draws VLMeasureValue centred near the top of Rect, then builds the form.
cos::Stream finish_with_label(Frame& frame) {
  const std::optional<std::string> text = string_text(frame.annotation, names::kVLMeasureValue);
  // The limit counts decoded characters, not bytes. A missing or overlong text costs only the
  // label; the drawing is still finished.
  if (text && base::utf8::decode(*text).size() <= kMaxMeasureLabelChars) {
    const double width = fonts::standard_text_width(*text, kLabelSize);
    const cos::Rect& r = frame.rect;
    frame.content += fill_color(frame.color.value_or(kLabelBlue));
    // Half the leftover space goes on each side: with x from 100 to 200 and a text 40 wide the
    // label starts at 130, and a top edge of 700 puts the baseline at 688.
    emit(frame.content, "BT /Helv {} Tf {} {} Td ", {kLabelSize, (r.x0 + r.x1 - width) / 2, r.y1 - kLabelDrop});
    append_text_literal(frame.content, *text);
    frame.content += " Tj ET\n";
    set_helvetica_font(frame.resources);
  }
  return frame.finish();
}

// The stroke set-up of lines and outlines: colour, width, round caps and
// joins, dash.
void stroke_setup(Frame& frame, const std::optional<Rgb>& ending_fill) {
  // The colour is dereferenced unchecked, so callers must have found one first. draw_poly passes
  // no ending_fill, because at that point the fill colour belongs to the polygon's interior.
  frame.content += stroke_color(*frame.color);
  if (ending_fill) frame.content += fill_color(*ending_fill);
  emit(frame.content, "{} w 1 J 1 j\n", {frame.width});
  frame.content += dash_pattern(frame.annotation);
}

}  // namespace

std::optional<cos::Stream> draw_line(Frame& frame) {
  const std::optional<std::vector<double>> l = number_list(frame.annotation, names::kL);
  if (!l || l->size() != 4 || !all_finite(*l) || !frame.color) return std::nullopt;
  const Point e1{(*l)[0], (*l)[1]};
  const Point e2{(*l)[2], (*l)[3]};
  Endings endings{LineEnding::None, LineEnding::None};
  if (frame.annotation.contains_key(names::kLE)) {
    const std::optional<Endings> read = read_endings(frame.annotation);
    if (!read) return std::nullopt;
    endings = *read;
  }
  stroke_setup(frame, interior_color(frame.annotation, frame.color));
  // The endings are drawn solid.
  emit(frame.content, "{} {} m {} {} l S\n[] 0 d\n", {e1.x, e1.y, e2.x, e2.y});
  // Each end gets the opposite end as its neighbour, so both decorations turn into the line. On
  // failure no form is built from the text already written.
  if (!line_ending(frame.content, endings.first, e1, e2, frame.width) ||
      !line_ending(frame.content, endings.second, e2, e1, frame.width)) {
    return std::nullopt;
  }
  return finish_with_label(frame);
}

std::optional<cos::Stream> draw_poly(Frame& frame) {
  const cos::Dictionary& annotation = frame.annotation;
  const std::optional<std::vector<double>> vertices = number_list(annotation, names::kVertices);
  // Ensures at least two whole points; the endings below rely on this when they read points[1] and
  // points[n - 2].
  if (!vertices || vertices->size() < 4 || vertices->size() % 2 != 0 || !all_finite(*vertices)) {
    return std::nullopt;
  }
  const std::vector<Point> points = points_of(*vertices);
  const bool polygon = frame.subtype == names::kPolygon;
  // Interior counts for polygons only and endings for polylines only, so at most one of the two is
  // set from here on.
  const std::optional<Rgb> interior = polygon ? interior_color(annotation, std::nullopt) : std::optional<Rgb>();
  std::optional<Endings> endings;
  if (!polygon && annotation.contains_key(names::kLE)) {
    endings = read_endings(annotation);
    if (!endings) return std::nullopt;
  }
  // Colours, width and dash must be in place before the first "m", as PDF allows no such operators
  // inside a path.
  if (interior) frame.content += fill_color(*interior);
  if (frame.color) stroke_setup(frame, std::nullopt);
  if (polygon && is_cloudy(annotation)) {
    // Intensity scales the cloud size within 0.5 to 2, so a value of 5 acts as 2.
    const double r = cloud_size(frame.width) * std::clamp(cloud_intensity(annotation), 0.5, 2.0);
    const std::optional<std::string> cloud = cloud_path(points, r);
    if (!cloud) return std::nullopt;
    frame.content += *cloud;
  } else {
    for (std::size_t k = 0; k < points.size(); ++k) {
      emit(frame.content, k == 0 ? "{} {} m\n" : "{} {} l\n", {points[k].x, points[k].y});
    }
    if (polygon) frame.content += "h\n";
  }
  // A polygon with an interior and a width of 0 gets "f"; a polyline without a colour gets "n",
  // which paints nothing.
  frame.content += paint_operator(interior.has_value(), frame.color && frame.width > 0);
  if (endings) {
    // A polyline with LE but no colour gives no appearance, while without LE it yields an
    // unpainted path.
    if (!frame.color) return std::nullopt;
    frame.content += "[] 0 d\n";
    // Waits until the outline is painted, since a colour change can't stand inside the path. The
    // check above ensures that interior_color is handed a colour.
    frame.content += fill_color(*interior_color(annotation, frame.color));
    const std::size_t n = points.size();
    // The direction comes from the adjacent vertex, not the far end. If the two coincide,
    // line_ending draws nothing and still reports success.
    if (!line_ending(frame.content, endings->first, points[0], points[1], frame.width) ||
        !line_ending(frame.content, endings->second, points[n - 1], points[n - 2], frame.width)) {
      return std::nullopt;
    }
  }
  return finish_with_label(frame);
}

}  // namespace vl::annot::appearance
