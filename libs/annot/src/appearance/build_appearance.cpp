/*
 * Chooses and runs the drawing for one annotation. build_appearance checks the entries in turn and
 * gives up with no stream at the first one it cannot use, so a drawing function starts with a
 * finite rectangle, a clamped opacity and a usable or absent colour. These travel in a Frame, to
 * which the drawing adds content and resources; finish() then wraps both in a form stream.
 */
#include "annot/appearance.hpp"

#include <utility>

#include "appearance/color.hpp"
#include "appearance/entries.hpp"
#include "appearance/form.hpp"
#include "appearance/frame.hpp"
#include "cos/names.hpp"
#include "cos/object.hpp"

namespace vl::annot::appearance {

namespace names = cos::names;

namespace {

using Drawing = std::optional<cos::Stream> (*)(Frame&);

struct KindRow {
  std::string_view subtype;
  Drawing draw;
};

// The kinds drawn here, compared exactly; every other subtype (links,
// widgets, pop-ups, sounds, ...) keeps the look its viewer gives it.
constexpr KindRow kKinds[] = {
    {names::kText, draw_note},
    {names::kFileAttachment, draw_attachment},
    {names::kStamp, draw_stamp},
    {names::kHighlight, draw_text_markup},
    {names::kUnderline, draw_text_markup},
    {names::kStrikeOut, draw_text_markup},
    {names::kSquiggly, draw_text_markup},
    {names::kRedact, draw_redact},
    {names::kSquare, draw_shape},
    {names::kCircle, draw_shape},
    {names::kCaret, draw_caret},
    {names::kInk, draw_ink},
    {names::kLine, draw_line},
    {names::kPolyLine, draw_poly},
    {names::kPolygon, draw_poly},
    {names::kFreeText, draw_free_text},
};

// Null means the subtype is not in the table, which build_appearance turns into no appearance.
Drawing drawing_of(std::string_view subtype) {
  for (const KindRow& row : kKinds) {
    if (row.subtype == subtype) return row.draw;
  }
  return nullptr;
}

}  // namespace

// Moves resources out of the frame, so call it once, after the last resource has been set.
cos::Stream Frame::finish() { return form_xobject(rect, content, std::move(resources)); }

std::optional<cos::Stream> build_appearance(const cos::Dictionary& annotation) {
  // Measurements written by other programs keep their own look.
  if (annotation.contains_key(names::kMeasure) && !annotation.contains_key(names::kVLMeasureValue)) {
    return std::nullopt;
  }
  if (!is_utf8_name(annotation, names::kSubtype)) return std::nullopt;
  // The name check above guarantees a non-null pointer here. The view made from these bytes is
  // kept in the frame, so the annotation must stay unchanged while drawing.
  const base::ByteVec& subtype_bytes = *annotation.get_name(names::kSubtype);
  const std::string_view subtype = base::as_chars(subtype_bytes);
  const std::optional<cos::Rect> rect = working_rect(annotation);
  if (!rect) return std::nullopt;
  // Only polygons are drawn with clouds.
  if (is_cloudy(annotation) && subtype != names::kPolygon) return std::nullopt;
  const double alpha = opacity(annotation);
  const ColorEntry color = read_color(annotation, names::kC);
  if (color.kind == ColorEntry::Kind::Invalid) return std::nullopt;
  const Drawing draw = drawing_of(subtype);
  if (draw == nullptr) return std::nullopt;

  Frame frame{annotation, subtype, *rect, alpha, color.color(), border_width(annotation), {}, {}};
  // Must run before draw: the graphics state affects only operators that follow it in the content.
  if (std::optional<cos::Dictionary> state = opacity_resources(alpha, subtype == names::kHighlight)) {
    frame.resources.set(names::kExtGState, cos::Object(std::move(*state)));
    frame.content += "/GS0 gs\n";
  }
  return draw(frame);
}

}  // namespace vl::annot::appearance
