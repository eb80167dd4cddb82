/*
 * Works out a page's visible box, rotation, unit and size, and the matrix from displayed
 * coordinates back to user space. Missing or unusable entries fall back to defaults, so each
 * function gives a result.
 */
#include "model/page_geometry.hpp"

#include <algorithm>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "model/limits.hpp"

namespace vl::model {

namespace names = cos::names;

namespace {

cos::Rect media_box(const cos::Dictionary& page, const cos::Document& document) {
  return cos::rect(document, page, names::kMediaBox).value_or(kDefaultMediaBox);
}

}  // namespace

// A crop of 0 0 700 700 on a media box of 0 0 612 792 gives 0 0 612 700. If nothing is left after
// clipping, the whole media box is used.
cos::Rect crop_box(const cos::Dictionary& page, const cos::Document& document) {
  const cos::Rect media = media_box(page, document);
  const std::optional<cos::Rect> crop = cos::rect(document, page, names::kCropBox);
  if (!crop) return media;
  const cos::Rect clipped = crop->intersect(media);
  if (clipped.x1 > clipped.x0 && clipped.y1 > clipped.y0) return clipped;
  return media;
}

// Gives 0, 90, 180 or 270: -90 becomes 270, 450 becomes 90, and 100 is rounded down to 90.
int rotation(const cos::Dictionary& page, const cos::Document& document) {
  const std::optional<std::int64_t> degrees = cos::integer(document, page, names::kRotate);
  if (!degrees) return 0;
  std::int64_t reduced = *degrees % 360;
  if (reduced < 0) reduced += 360;
  return static_cast<int>(reduced / 90 * 90);
}

double user_unit(const cos::Dictionary& page, const cos::Document& document) {
  const std::optional<double> unit = cos::number(document, page, names::kUserUnit);
  // The comparison is false for NaN, which therefore gives the default.
  if (!unit || !(*unit >= kMinUserUnit)) return kMinUserUnit;
  return std::min(*unit, kMaxUserUnit);
}

// Maps the displayed page's lower left corner to the matching corner of r: at 90 the point (0, 0)
// lands on (x1, y0), which a clockwise quarter turn brings to the lower left.
content::Matrix rotation_matrix(int rotation, const cos::Rect& r) {
  switch (rotation) {
    case 90: return content::Matrix{0, 1, -1, 0, r.x1, r.y0};
    case 180: return content::Matrix{-1, 0, 0, -1, r.x1, r.y1};
    case 270: return content::Matrix{0, -1, 1, 0, r.x0, r.y1};
    default: return content::Matrix{1, 0, 0, 1, r.x0, r.y0};
  }
}

content::Matrix page_matrix(const cos::Dictionary& page, const cos::Document& document) {
  content::Matrix m = rotation_matrix(rotation(page, document), crop_box(page, document));
  const double unit = user_unit(page, document);
  // Only the linear part is scaled, as the offset is already in user space: with a unit of 2, 100
  // displayed units span 50 in user space.
  if (unit != 1.0) {
    m.a /= unit;
    m.b /= unit;
    m.c /= unit;
    m.d /= unit;
  }
  return m;
}

std::pair<double, double> display_size(const cos::Dictionary& page, const cos::Document& document) {
  const cos::Rect box = crop_box(page, document);
  const double unit = user_unit(page, document);
  const double width = (box.x1 - box.x0) * unit;
  const double height = (box.y1 - box.y0) * unit;
  // A quarter turn either way swaps width and height.
  if (rotation(page, document) % 180 != 0) return {height, width};
  return {width, height};
}

}  // namespace vl::model
