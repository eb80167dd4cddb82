#include "desktop/control/screenshot.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "base/base64.hpp"
#include "imaging/encode_image.hpp"

namespace vl::desktop::control {
namespace {

// Points to a pixel edge of the image that starts at window pixel first
// and holds count pixels: scaled, rounded half away from zero, at least 0,
// at most count.
std::uint32_t to_pixel(float coordinate, float pixels_per_point, std::uint32_t first, std::uint32_t count) {
  const double scaled = std::round(static_cast<double>(coordinate) * pixels_per_point) - first;
  if (!(scaled > 0)) return 0;
  if (scaled >= static_cast<double>(count)) return count;
  return static_cast<std::uint32_t>(scaled);
}

}  // namespace

base::Result<Rect, std::string> parse_region(const Json& value) {
  const std::string message = "region must be [x0, y0, x1, y1] in points";
  if (!value.is_array()) return base::err(message);
  std::vector<float> numbers;
  for (const Json& element : value) {
    if (element.is_number()) numbers.push_back(element.get<float>());
  }
  if (numbers.size() != 4 || !(numbers[2] > numbers[0]) || !(numbers[3] > numbers[1])) return base::err(message);
  return Rect{numbers[0], numbers[1], numbers[2], numbers[3]};
}

Answer screenshot_png(const shell::WindowImage& image, const std::optional<Rect>& region, float pixels_per_point) {
  std::uint32_t x0 = 0;
  std::uint32_t y0 = 0;
  std::uint32_t x1 = image.width;
  std::uint32_t y1 = image.height;
  if (region) {
    x0 = to_pixel((*region)[0], pixels_per_point, image.left, image.width);
    y0 = to_pixel((*region)[1], pixels_per_point, image.top, image.height);
    x1 = to_pixel((*region)[2], pixels_per_point, image.left, image.width);
    y1 = to_pixel((*region)[3], pixels_per_point, image.top, image.height);
  }
  if (x0 >= x1 || y0 >= y1 || image.rgba.size() < std::size_t{image.width} * image.height * 4) {
    return base::err(std::string("the region is outside the window"));
  }
  // The window reads what a region asks for: most often the image is the
  // region's already, and megabytes are not copied for nothing.
  const bool whole = x0 == 0 && y0 == 0 && x1 == image.width && y1 == image.height;
  std::vector<std::uint8_t> pixels;
  if (!whole) {
    const std::size_t row = std::size_t{x1 - x0} * 4;
    pixels.reserve(row * (y1 - y0));
    for (std::uint32_t y = y0; y < y1; ++y) {
      const std::uint8_t* start = &image.rgba[(std::size_t{y} * image.width + x0) * 4];
      pixels.insert(pixels.end(), start, start + row);
    }
  }
  auto png = imaging::encode_image(x1 - x0, y1 - y0, whole ? base::ByteSpan(image.rgba) : base::ByteSpan(pixels),
                                   imaging::ImageFormat::Png, 90);
  if (!png.ok()) return base::err(std::move(png).error());
  Json result = Json::object();
  result["png_base64"] = base::base64_encode(png.value());
  result["width"] = x1 - x0;
  result["height"] = y1 - y0;
  result["pixels_per_point"] = pixels_per_point;
  return result;
}

}  // namespace vl::desktop::control
