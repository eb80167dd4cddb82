// The pixels of a device-space area that a shading is drawn into once and
// then read by point or by row (function-based shadings, whose colours are
// costly per point), and blocks of pixels painted in place (meshes and
// function-based shadings).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>

#include "cos/rect.hpp"

namespace vl::interp::detail {

using Rgba8 = std::array<std::uint8_t, 4>;

// Device pixels painted in place: width × height of them from (x0, y0),
// their rows stride pixels apart; a raster's own or a device's.
class PixelBlock {
 public:
  PixelBlock(int x0, int y0, int width, int height, Rgba8* pixels, std::size_t stride)
      : x0_(x0), y0_(y0), width_(width), height_(height), pixels_(pixels), stride_(stride) {}

  int x0() const { return x0_; }
  int y0() const { return y0_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The pixels of device row y (from y0() to y0() + height() - 1), starting
  // at column x0().
  Rgba8* line(int y) const { return pixels_ + static_cast<std::size_t>(y - y0_) * stride_; }

 private:
  int x0_;
  int y0_;
  int width_;
  int height_;
  Rgba8* pixels_;
  std::size_t stride_;
};

class DeviceRaster {
 public:
  // The pixels of area (grown outward to whole pixels), none painted; none
  // when they are over the pixel budget or cannot be had.
  static std::optional<DeviceRaster> over(const cos::Rect& area);

  int x0() const { return x0_; }
  int y0() const { return y0_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // The pixels of device row y (from y0() to y0() + height() - 1), starting
  // at column x0().
  Rgba8* line(int y) { return pixels_.get() + static_cast<std::size_t>(y - y0_) * static_cast<std::size_t>(width_); }
  const Rgba8* line(int y) const {
    return pixels_.get() + static_cast<std::size_t>(y - y0_) * static_cast<std::size_t>(width_);
  }

  // All its pixels, to be painted in place.
  PixelBlock pixels() { return PixelBlock(x0_, y0_, width_, height_, pixels_.get(), static_cast<std::size_t>(width_)); }

  // The pixel holding a device point; alpha 0 where nothing was painted or
  // outside the area.
  Rgba8 at(double x, double y) const;
  // The pixels of row y from column x on, alpha 0 outside the area.
  void row(int x, int y, std::span<Rgba8> out) const;

 private:
  DeviceRaster(int x0, int y0, int width, int height) : x0_(x0), y0_(y0), width_(width), height_(height) {}

  int x0_;
  int y0_;
  int width_;
  int height_;
  struct Free {
    void operator()(Rgba8* p) const { std::free(p); }
  };
  // Alpha 0: not painted. From calloc, which takes fresh pages as they
  // come, already zero, rather than clearing them a second time.
  std::unique_ptr<Rgba8[], Free> pixels_;
};

}  // namespace vl::interp::detail
