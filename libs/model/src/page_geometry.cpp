#include "model/page_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/limits.hpp"
#include "cos/names.hpp"

namespace vl::model {

namespace names = cos::names;

namespace {

content::Rect media_box(const cos::Dictionary& page, const cos::Document& document) {
  return read_rect(page.get(names::kMediaBox), document).value_or(kDefaultMediaBox);
}

}  // namespace

std::optional<content::Rect> read_rect(const cos::Object* value, const cos::Document& document) {
  if (!value) return std::nullopt;
  const cos::Document::ObjectPtr resolved = document.resolve(*value);
  const cos::Object::Array* array = resolved ? resolved->as_array() : nullptr;
  if (!array) return std::nullopt;
  std::vector<double> numbers;
  for (const cos::Object& element : *array) {
    const cos::Document::ObjectPtr item = document.resolve(element);
    if (!item) continue;
    if (const std::optional<double> n = item->as_f64()) {
      numbers.push_back(*n);
      if (numbers.size() > 4) return std::nullopt;
    }
  }
  if (numbers.size() != 4) return std::nullopt;
  if (!std::all_of(numbers.begin(), numbers.end(), [](double n) { return std::isfinite(n); })) {
    return std::nullopt;
  }
  return rect_from_numbers(numbers);
}

content::Rect rect_from_numbers(std::span<const double> n) {
  return content::Rect{std::min(n[0], n[2]), std::min(n[1], n[3]), std::max(n[0], n[2]),
                       std::max(n[1], n[3])};
}

content::Rect crop_box(const cos::Dictionary& page, const cos::Document& document) {
  const content::Rect media = media_box(page, document);
  const std::optional<content::Rect> crop = read_rect(page.get(names::kCropBox), document);
  if (!crop) return media;
  const content::Rect clipped = crop->intersect(media);
  if (clipped.x1 > clipped.x0 && clipped.y1 > clipped.y0) return clipped;
  return media;
}

int rotation(const cos::Dictionary& page, const cos::Document& document) {
  const cos::Object* value = page.get(names::kRotate);
  if (!value) return 0;
  const cos::Document::ObjectPtr resolved = document.resolve(*value);
  const std::optional<std::int64_t> degrees = resolved ? resolved->as_i64() : std::nullopt;
  if (!degrees) return 0;
  std::int64_t reduced = *degrees % 360;
  if (reduced < 0) reduced += 360;
  return static_cast<int>(reduced / 90 * 90);
}

double user_unit(const cos::Dictionary& page, const cos::Document& document) {
  const cos::Object* value = page.get(names::kUserUnit);
  if (!value) return kMinUserUnit;
  const cos::Document::ObjectPtr resolved = document.resolve(*value);
  const std::optional<double> unit = resolved ? resolved->as_f64() : std::nullopt;
  // The comparison is false for NaN, which therefore gives the default.
  if (!unit || !(*unit >= kMinUserUnit)) return kMinUserUnit;
  return std::min(*unit, kMaxUserUnit);
}

content::Matrix rotation_matrix(int rotation, const content::Rect& r) {
  switch (rotation) {
    case 90:
      return content::Matrix{0, 1, -1, 0, r.x1, r.y0};
    case 180:
      return content::Matrix{-1, 0, 0, -1, r.x1, r.y1};
    case 270:
      return content::Matrix{0, -1, 1, 0, r.x0, r.y1};
    default:
      return content::Matrix{1, 0, 0, 1, r.x0, r.y0};
  }
}

content::Matrix page_matrix(const cos::Dictionary& page, const cos::Document& document) {
  content::Matrix m = rotation_matrix(rotation(page, document), crop_box(page, document));
  const double unit = user_unit(page, document);
  if (unit != 1.0) {
    m.a /= unit;
    m.b /= unit;
    m.c /= unit;
    m.d /= unit;
  }
  return m;
}

std::pair<double, double> display_size(const cos::Dictionary& page,
                                       const cos::Document& document) {
  const content::Rect box = crop_box(page, document);
  const double unit = user_unit(page, document);
  const double width = (box.x1 - box.x0) * unit;
  const double height = (box.y1 - box.y0) * unit;
  if (rotation(page, document) % 180 != 0) return {height, width};
  return {width, height};
}

}  // namespace vl::model
