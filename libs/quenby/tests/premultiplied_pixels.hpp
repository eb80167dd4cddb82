// Test surfaces of premultiplied pixels of every kind, for comparing the
// renderer's own pixel passes with cairo's.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "cairo_calls.hpp"

namespace vl::quenby::detail {

// Premultiplied pixels of every kind beneath: clear, opaque, translucent.
inline void fill_beneath(cairo_surface_t* surface) {
  const Cairo& c = cairo();
  c.cairo_surface_flush(surface);
  unsigned char* data = c.cairo_image_surface_get_data(surface);
  const int stride = c.cairo_image_surface_get_stride(surface);
  const int w = c.cairo_image_surface_get_width(surface);
  const int h = c.cairo_image_surface_get_height(surface);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t i = static_cast<std::uint32_t>(y * w + x);
      const std::uint32_t a = i % 3 == 0 ? 255 : i * 53 % 256;
      const auto part = [&](std::uint32_t k) { return a == 0 ? 0 : (i * k) % (a + 1); };
      const std::uint32_t pixel = a << 24 | part(7) << 16 | part(11) << 8 | part(13);
      std::memcpy(data + y * stride + x * 4, &pixel, 4);
    }
  }
  c.cairo_surface_mark_dirty(surface);
}

inline std::vector<unsigned char> pixels_of(cairo_surface_t* surface) {
  const Cairo& c = cairo();
  c.cairo_surface_flush(surface);
  const unsigned char* data = c.cairo_image_surface_get_data(surface);
  return {data, data + c.cairo_image_surface_get_stride(surface) * c.cairo_image_surface_get_height(surface)};
}

}  // namespace vl::quenby::detail
