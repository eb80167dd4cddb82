/*
 * Draws typed text as a handwritten signature into an RGBA picture. The outline is scaled to fit,
 * centered and turned into polygons in pixel coordinates, which are then filled row by row. Pixels
 * are either opaque black or fully transparent, with no smoothing at the edges. Black has the same
 * bytes with and without premultiplied alpha, so the result can go into a texture as it is.
 */
#include "desktop/models/typed_signature.hpp"

#include <algorithm>
#include <cmath>

#include "fonts/handwriting.hpp"

namespace vl::desktop::fill_sign {
namespace {

// The outline's box is at least this wide and high (em).
constexpr double kMinWidth = 0.01;
constexpr double kMinHeight = 0.1;
constexpr double kHeightShare = 0.9;
constexpr double kWidthShare = 0.95;

struct Vertex {
  double x = 0;
  double y = 0;
};

}  // namespace

RgbaPicture render_typed_signature(std::string_view text, std::uint32_t width, std::uint32_t height) {
  // The picture starts fully transparent, and is returned like that for text without contours.
  // Widening before the multiplication keeps large sizes from overflowing 32 bits.
  RgbaPicture picture{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4, 0)};
  const fonts::script::Outline outline = fonts::script::outline_text(text);
  if (outline.contours.empty() || width == 0 || height == 0) return picture;
  const fonts::script::Box box = outline.bounds();
  // The minimum keeps a nearly flat outline, such as a dash, from being magnified enormously or
  // dividing by zero.
  const double h = std::max(box.y1 - box.y0, kMinHeight);
  const double w = std::max(box.x1 - box.x0, kMinWidth);
  // The tighter direction decides. For a 300 by 100 picture and a box 2 wide and 1 high, the
  // scales are 90 and 142.5, so 90 is used and the left margin is 60.
  const double scale = std::min(height * kHeightShare / h, width * kWidthShare / w);
  const double left = (width - w * scale) / 2;
  // This is the row of the outline's y = 0, placed so that the box's center lands at half the
  // height. Outline y grows upward and rows grow downward, hence the subtraction below.
  const double middle = height / 2.0 + (box.y0 + box.y1) / 2 * scale;
  std::vector<std::vector<Vertex>> polygons;
  for (const fonts::script::Contour& contour : outline.contours) {
    std::vector<Vertex>& polygon = polygons.emplace_back();
    for (const fonts::script::Point& p : contour) {
      polygon.push_back({left + (p.x - box.x0) * scale, middle - p.y * scale});
    }
  }
  std::vector<double> crossings;
  for (std::uint32_t row = 0; row < height; ++row) {
    // Rows are sampled at the centers of their pixels.
    const double y = row + 0.5;
    crossings.clear();
    for (const std::vector<Vertex>& polygon : polygons) {
      for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vertex& a = polygon[i];
        const Vertex& b = polygon[(i + 1) % polygon.size()];
        // The half-open test counts a vertex lying on the row once where the outline passes
        // through it, and skips horizontal edges, which would divide by zero.
        if ((y >= a.y) != (y >= b.y)) crossings.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
      }
    }
    std::ranges::sort(crossings);
    // Crossings of all polygons are paired in order, so an inner contour leaves a hole. A pair at
    // 2.6 and 5.4 rounds to 3 and 5 and fills pixels 3 and 4.
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      const double limit = width;
      // Clamping comes before the cast because converting a negative double to an unsigned type is
      // undefined.
      const auto from = static_cast<std::size_t>(std::clamp(std::round(crossings[i]), 0.0, limit));
      const auto to = static_cast<std::size_t>(std::clamp(std::round(crossings[i + 1]), 0.0, limit));
      for (std::size_t x = from; x < to; ++x) {
        std::uint8_t* pixel = &picture.pixels[(std::size_t{row} * width + x) * 4];
        pixel[0] = pixel[1] = pixel[2] = 0;
        pixel[3] = 255;
      }
    }
  }
  return picture;
}

}  // namespace vl::desktop::fill_sign
