/*
 * Draws stamp annotations from the first source that applies. draw_stamp looks for outline
 * contours, then for a placed picture, then for a name, which picks either a fill-and-sign mark or
 * a labelled stamp. Outlines and marks write into frame.content and end in frame.finish().
 * Pictures build their form directly because they may need a matrix, and labelled stamps go to
 * stamp_appearance; both move frame.resources out, so the frame is spent afterwards.
 */
#include "appearance/stamp.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "appearance/color.hpp"
#include "appearance/content_text.hpp"
#include "appearance/entries.hpp"
#include "appearance/form.hpp"
#include "appearance/frame.hpp"
#include "appearance/geometry.hpp"
#include "cos/names.hpp"
#include "cos/object.hpp"
#include "model/page_geometry.hpp"

namespace vl::annot::appearance {

namespace names = cos::names;

namespace {

constexpr Rgb kBlack{0, 0, 0};
// Line width of the fill-and-sign marks, relative to the smaller side.
constexpr double kMarkWidth = 0.12;

// An absent key and a value that isn't a boolean both count as false.
bool is_true(const cos::Dictionary& dict, cos::KeyView key) {
  const cos::Object* value = dict.get(key);
  return value != nullptr && value->as_bool() == std::optional<bool>(true);
}

// Typed signatures: glyph contours in the unit square, filled even-odd so
// that inner contours cut holes.
cos::Stream draw_outline(Frame& frame, const cos::Object::Array& contours) {
  const cos::Rect& r = frame.rect;
  const double w = r.x1 - r.x0;
  const double h = r.y1 - r.y0;
  frame.content += fill_color(frame.color.value_or(kBlack));
  for (const cos::Object& contour : contours) {
    const cos::Object::Array* elements = contour.as_array();
    if (elements == nullptr) continue;
    std::vector<double> numbers;
    for (const cos::Object& e : *elements) {
      // Entries that aren't finite numbers are dropped singly, before pairing, instead of
      // rejecting the signature.
      const std::optional<double> v = e.as_f64();
      if (v && std::isfinite(*v)) numbers.push_back(*v);
    }
    const std::vector<Point> points = points_of(numbers);
    for (std::size_t k = 0; k < points.size(); ++k) {
      // Scales the unit square to the rectangle without flipping it: with x from 100 to 300, 0.5
      // becomes 200.
      emit(frame.content, k == 0 ? "{} {} m\n" : "{} {} l\n", {r.x0 + points[k].x * w, r.y0 + points[k].y * h});
    }
    // More than five numbers means at least three points, the fewest that can enclose an area.
    if (numbers.size() > 5) frame.content += "h\n";
  }
  // One operator serves all contours together; painted one by one, an inner contour would be
  // filled instead of cutting a hole.
  frame.content += "f*\n";
  return frame.finish();
}

// A picture placed over the rectangle: an image stretched over it, or a
// form scaled from its own size.
std::optional<cos::Stream> draw_picture(Frame& frame, const cos::ObjectId& picture) {
  const cos::Rect& r = frame.rect;
  const double w = r.x1 - r.x0;
  const double h = r.y1 - r.y0;
  const bool is_image = is_true(frame.annotation, names::kVLPictureImage);
  double sx = w;
  double sy = h;
  // A PDF image occupies the unit square, so width and height are the scale itself. A form has its
  // own size: one 50 wide in a rectangle 200 wide gets sx = 4. Sizes of zero or less are refused
  // before the division.
  if (!is_image) {
    const std::optional<std::vector<double>> size = number_list(frame.annotation, names::kVLPictureSize);
    if (!size || size->size() != 2 || !all_finite(*size) || (*size)[0] <= 0 || (*size)[1] <= 0) {
      return std::nullopt;
    }
    sx = w / (*size)[0];
    sy = h / (*size)[1];
  }
  // /Pic has to match the key entered in the XObject dictionary below; q and Q keep the scaling to
  // this one picture.
  emit(frame.content, "q {} 0 0 {} {} {} cm /Pic Do Q\n", {sx, sy, r.x0, r.y0});
  cos::Dictionary xobjects;
  xobjects.set(names::kPic, cos::Object(picture));
  frame.resources.set(names::kXObject, cos::Object(std::move(xobjects)));
  std::optional<content::Matrix> turn;
  const int rotation = picture_rotation(frame.annotation);
  if (is_image && rotation != 0) {
    // The rotation part of the page-rotation matrix: the image turns
    // inside its rectangle.
    turn = model::rotation_matrix(rotation, cos::Rect{});
    // A viewer fits the transformed box of an appearance into Rect, so a shift would not move the
    // image and only the turn is kept.
    turn->e = 0;
    turn->f = 0;
  }
  return form_xobject(frame.rect, frame.content, std::move(frame.resources), turn);
}

// The four fill-and-sign marks.
std::optional<cos::Stream> draw_mark(Frame& frame, std::string_view name) {
  const cos::Rect& r = frame.rect;
  const double w = r.x1 - r.x0;
  const double h = r.y1 - r.y0;
  // A 50 by 20 mark gets a pen of 2.4; the dot and the line don't use it.
  const double lw = kMarkWidth * std::min(w, h);
  const Rgb color = frame.color.value_or(kBlack);
  std::string& out = frame.content;
  if (name == names::kVLCheck) {
    out += stroke_color(color);
    emit(out, "{} w 1 J 1 j\n{} {} m {} {} l {} {} l S\n",
         {lw, r.x0 + 0.15 * w, r.y0 + 0.5 * h, r.x0 + 0.4 * w, r.y0 + 0.2 * h, r.x0 + 0.88 * w, r.y0 + 0.85 * h});
  } else if (name == names::kVLCross) {
    out += stroke_color(color);
    emit(out, "{} w 1 J\n{} {} m {} {} l {} {} m {} {} l S\n",
         {lw, r.x0 + 0.18 * w, r.y0 + 0.18 * h, r.x1 - 0.18 * w, r.y1 - 0.18 * h, r.x0 + 0.18 * w, r.y1 - 0.18 * h,
          r.x1 - 0.18 * w, r.y0 + 0.18 * h});
  } else if (name == names::kVLDot) {
    const double radius = 0.3 * std::min(w, h);
    const double cx = r.x0 + 0.5 * w;
    const double cy = r.y0 + 0.5 * h;
    out += fill_color(color);
    out += ellipse_path({cx - radius, cy - radius, cx + radius, cy + radius});
    out += "f\n";
  } else {
    // Left for kVLLine, as draw_stamp passes on only names that is_mark_name accepts. The
    // thickness is the height held within 0.5 to 2, so a height of 10 gives 2.
    out += stroke_color(color);
    emit(out, "{} w 1 J\n{} {} m {} {} l S\n", {std::clamp(h, 0.5, 2.0), r.x0, r.y0 + 0.5 * h, r.x1, r.y0 + 0.5 * h});
  }
  return frame.finish();
}

bool is_mark_name(std::string_view name) {
  // Keep in step with draw_mark: a name listed here without a branch there would be drawn as the
  // line.
  return name == names::kVLCheck || name == names::kVLCross || name == names::kVLDot || name == names::kVLLine;
}

}  // namespace

int picture_rotation(const cos::Dictionary& annotation) {
  const std::optional<std::int64_t> degrees = annotation.get_i64(names::kVLPictureRotate);
  // A remainder keeps the sign of its dividend in C++, so 360 is added and the sum reduced again:
  // -90 becomes 270 and 450 becomes 90. The integer division below then lowers 100 to 90.
  const std::int64_t turned = ((degrees.value_or(0) % 360) + 360) % 360;
  return static_cast<int>(turned / 90 * 90);
}

std::optional<cos::Stream> draw_stamp(Frame& frame) {
  const cos::Dictionary& annotation = frame.annotation;
  if (const cos::Object::Array* outline = annotation.get_array(names::kVLOutline)) {
    return draw_outline(frame, *outline);
  }
  if (const std::optional<cos::ObjectId> picture = annotation.get_reference(names::kVLPicture)) {
    return draw_picture(frame, *picture);
  }
  // The next line dereferences name_text untested and relies on this check.
  if (!is_utf8_name(annotation, names::kName)) return std::nullopt;
  const std::string name = *name_text(annotation, names::kName);
  if (is_mark_name(name)) return draw_mark(frame, name);
  // Marks are drawn by name alone, labelled stamps only when kVLStamp is true; otherwise there is
  // no appearance.
  if (!is_true(annotation, names::kVLStamp)) return std::nullopt;
  const std::optional<StampKind> kind = StampKind::from_name(name);
  if (!kind) return std::nullopt;
  return stamp_appearance(frame.rect, *kind, frame.color.value_or(kind->default_color()),
                          string_text(annotation, names::kVLByLine), frame.opacity, std::move(frame.resources));
}

}  // namespace vl::annot::appearance
