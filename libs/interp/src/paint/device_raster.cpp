/*
 * Allocates a zeroed pixel buffer for a device area and reads it back by point or by row.
 * Coordinates are device pixels, shifted by the raster's origin on access, and reads outside the
 * area give transparent pixels.
 */
#include "paint/device_raster.hpp"

#include <algorithm>
#include <cmath>

namespace vl::interp::detail {

namespace {

// Pixels a shading may be drawn over: the image pixel budget.
constexpr std::uint64_t kMaxRasterPixels = std::uint64_t{1} << 28;

}  // namespace

std::optional<DeviceRaster> DeviceRaster::over(const cos::Rect& area) {
  const double x0 = std::floor(area.x0);
  const double y0 = std::floor(area.y0);
  const double x1 = std::ceil(area.x1);
  const double y1 = std::ceil(area.y1);
  // The negated comparisons also reject NaN, and the limit keeps the origin within int. An area
  // from 10.2 to 12.5 becomes 10 to 13, three pixels wide.
  if (!(x1 > x0) || !(y1 > y0) || std::abs(x0) > 1e9 || std::abs(y0) > 1e9) return std::nullopt;
  const double pixels = (x1 - x0) * (y1 - y0);
  if (!(pixels <= static_cast<double>(kMaxRasterPixels))) return std::nullopt;
  DeviceRaster raster(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
  raster.pixels_.reset(static_cast<Rgba8*>(std::calloc(static_cast<std::size_t>(pixels), sizeof(Rgba8))));
  if (!raster.pixels_) return std::nullopt;
  return raster;
}

Rgba8 DeviceRaster::at(double x, double y) const {
  const double fx = std::floor(x) - x0_;
  const double fy = std::floor(y) - y0_;
  if (!(fx >= 0 && fy >= 0 && fx < width_ && fy < height_)) return Rgba8{};
  return pixels_[static_cast<std::size_t>(fy) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(fx)];
}

void DeviceRaster::row(int x, int y, std::span<Rgba8> out) const {
  std::fill(out.begin(), out.end(), Rgba8{});
  if (y < y0_ || y >= y0_ + height_) return;
  // The part of the run inside the area, copied as it is.
  const std::int64_t first = std::max<std::int64_t>(x, x0_);
  // Summed in 64 bits so that a run near the int limits can't overflow. With x0_ 10, width_ 5, x 8
  // and four pixels asked for, columns 10 and 11 land in out[2] and out[3].
  const std::int64_t last =
      std::min<std::int64_t>(std::int64_t{x} + static_cast<std::int64_t>(out.size()), std::int64_t{x0_} + width_);
  if (last <= first) return;
  std::copy(line(y) + (first - x0_), line(y) + (last - x0_), out.begin() + (first - x));
}

}  // namespace vl::interp::detail
