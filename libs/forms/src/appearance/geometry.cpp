/*
 * Works out the box an appearance is drawn in and wraps finished content as a form XObject. The
 * widget's rectangle gives the sides and /MK /R the rotation; together they become a box with an
 * optional matrix, which is written into a form's dictionary as /BBox and /Matrix. Content can
 * thus be laid out upright, with the matrix turning it into place.
 */
#include <algorithm>
#include <cmath>

#include "appearance_detail.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"

namespace vl::forms::appearance {

namespace names = cos::names;

namespace {

// An integer, a whole real, or a real within a million rounded.
std::optional<std::int64_t> read_integer(const cos::Object& object) {
  if (auto i = object.as_i64()) return i;
  const std::optional<double> r = object.as_f64();
  // The range is tested before the cast, because converting a NaN or an oversized double to an
  // integer is undefined. 89.6 is read as 90.
  if (!r || !std::isfinite(*r) || std::abs(*r) > 1'000'000) return std::nullopt;
  return static_cast<std::int64_t>(std::round(*r));
}

}  // namespace

// A quarter turn swaps the sides, and the translation moves the turned box back to the origin.
// With w = 100, h = 20 and rotation 90, the form is 20 wide and 100 high, and (x, y) lands at (100
// - y, x), inside the 100 by 20 widget.
AppearanceBox rotated_box(std::int64_t rotation, double w, double h) {
  switch (rotation) {
    case 90: return {std::array<double, 6>{0, 1, -1, 0, w, 0}, h, w};
    case 180: return {std::array<double, 6>{-1, 0, 0, -1, w, h}, w, h};
    case 270: return {std::array<double, 6>{0, -1, 1, 0, 0, h}, h, w};
    default: return {std::nullopt, w, h};
  }
}

void write_box(cos::Dictionary& dict, const AppearanceBox& box) {
  dict.set(names::kBBox, cos::Object(cos::Object::Array{cos::Object(0.0), cos::Object(0.0), cos::Object(box.width),
                                                        cos::Object(box.height)}));
  // Without a matrix the key is left out, since PDF then assumes the identity.
  if (box.matrix) {
    cos::Object::Array m;
    for (const double v : *box.matrix) m.push_back(cos::Object(v));
    dict.set(names::kMatrix, cos::Object(std::move(m)));
  }
}

std::int64_t widget_rotation(const cos::Document& document, const cos::Dictionary& widget) {
  const cos::Resolved<cos::Dictionary> mk =
      cos::dictionary(document, cos::Resolved<cos::Dictionary>(widget), names::kMK);
  if (!mk) return 0;
  const std::optional<std::int64_t> r = read_integer(*cos::resolve(document, mk, names::kR));
  if (!r) return 0;
  // The remainder in C++ keeps the sign, hence the second step: -90 becomes 270 and 450 becomes
  // 90. An angle such as 45 counts as no rotation.
  const std::int64_t turned = ((*r % 360) + 360) % 360;
  return turned % 90 == 0 ? turned : 0;
}

namespace detail {

// The minimum of 1 also covers corners given in reverse order, whose difference is negative, so
// later layout has positive sides to work with.
AppearanceBox widget_box(const cos::Document& document, const cos::Dictionary& widget,
                         const std::array<double, 4>& rect) {
  const double w = std::max(rect[2] - rect[0], 1.0);
  const double h = std::max(rect[3] - rect[1], 1.0);
  return rotated_box(widget_rotation(document, widget), w, h);
}

// Returns a copy, so callers can keep it while they add objects to the document.
cos::Dictionary widget_dict(const cos::Document& document, cos::ObjectId id) {
  const cos::Document::ObjectPtr object = document.object(id.number);
  return object->as_dict() != nullptr ? *object->as_dict() : cos::Dictionary();
}

cos::Object form_xobject(cos::Document& document, const AppearanceBox& box, std::string_view content) {
  cos::Dictionary dict = cos::Dictionary::from_iter(
      {{names::kType, cos::Object::name(names::kXObject)}, {names::kSubtype, cos::Object::name(names::kForm)}});
  write_box(dict, box);
  auto added = document.add_object(cos::Object(cos::Stream::new_compressed(std::move(dict), base::as_bytes(content))));
  // Only a document whose 32-bit numbers are used up refuses; the widget
  // then keeps no appearance rather than a broken one.
  return added.ok() ? cos::Object(*added) : cos::Object();
}

}  // namespace detail

}  // namespace vl::forms::appearance
