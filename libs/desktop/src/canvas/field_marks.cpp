/*
 * Turns form fields into marks, one for each visible widget on a page, and works out the shape
 * that outlines a mark on the screen. The marks keep PDF coordinates; field_outline expects the
 * rectangle already converted.
 */
#include "desktop/canvas/field_marks.hpp"

#include <algorithm>

namespace vl::desktop::canvas {
namespace {

constexpr float kRequiredLine = 2;
constexpr float kLine = 1;

}  // namespace

std::vector<FieldMark> field_marks(std::span<const forms::Field> fields) {
  std::vector<FieldMark> marks;
  for (const forms::Field& field : fields) {
    for (std::size_t i = 0; i < field.widgets.size(); ++i) {
      const forms::Widget& widget = field.widgets[i];
      if (widget.hidden || !widget.page) continue;
      const auto& r = widget.rect;
      marks.push_back(
          {*widget.page,
           {static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2]), static_cast<float>(r[3])},
           field.has_flag(forms::kFlagRequired),
           field.kind == forms::FieldKind::Radio,
           field.name,
           i});
    }
  }
  return marks;
}

FieldOutline field_outline(const FieldMark& mark, const Rect& s) {
  FieldOutline out;
  out.line = mark.required ? kRequiredLine : kLine;
  if (mark.radio) {
    out.circle = true;
    out.centre = {(s[0] + s[2]) / 2, (s[1] + s[3]) / 2};
    // The shorter side sets the circle: a required 20 by 10 mark gets a fill radius of 5 and a
    // stroke radius of 4.
    out.fill_radius = std::min(s[2] - s[0], s[3] - s[1]) / 2;
    out.stroke_radius = out.fill_radius - out.line / 2;
    return out;
  }
  // A stroke is centred on its path, so moving in by half the line keeps it within the fill.
  const float half = out.line / 2;
  out.fill = s;
  out.stroke = {s[0] + half, s[1] + half, s[2] - half, s[3] - half};
  return out;
}

}  // namespace vl::desktop::canvas
