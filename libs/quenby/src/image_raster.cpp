#include "image_raster.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/resample.hpp"
#include "quenby/limits.hpp"

namespace vl::quenby::detail {

namespace {

std::uint32_t side_for(std::uint32_t size, double scale) {
  const double v = std::ceil(static_cast<double>(size) * scale);
  if (!(v >= 1)) return 1;
  return static_cast<std::uint32_t>(std::min<double>(v, kMaxResampledSide));
}

// Writes the pixels of row y into a surface row as native 32-bit words.
void pack_row(const HeldPixels& p, std::uint32_t y, std::uint32_t* out) {
  const std::uint8_t* src = p.view.data() + std::size_t{y} * p.width * p.channels;
  switch (p.channels) {
    case 1:
      for (std::uint32_t x = 0; x < p.width; ++x) {
        const std::uint32_t g = src[x];
        out[x] = 0xff000000u | g << 16 | g << 8 | g;
      }
      break;
    case 3:
      for (std::uint32_t x = 0; x < p.width; ++x, src += 3) {
        out[x] = 0xff000000u | std::uint32_t{src[0]} << 16 | std::uint32_t{src[1]} << 8 | src[2];
      }
      break;
    default:
      for (std::uint32_t x = 0; x < p.width; ++x, src += 4) {
        const std::uint32_t a = src[3];
        // Premultiplied, rounded: (c × a + 127) / 255.
        const auto mul = [a](std::uint32_t c) {
          const std::uint32_t t = c * a + 128;
          return (t + (t >> 8)) >> 8;
        };
        out[x] = a << 24 | mul(src[0]) << 16 | mul(src[1]) << 8 | mul(src[2]);
      }
      break;
  }
}

}  // namespace

std::optional<std::size_t> image_buffer_len(std::uint64_t width, std::uint64_t height, std::uint64_t channels) {
  if (width == 0 || height == 0 || (channels != 1 && channels != 3 && channels != 4)) return std::nullopt;
  if (width > kImagePixelBudget || height > kImagePixelBudget || width * height > kImagePixelBudget) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(width * height * channels);
}

std::optional<std::size_t> backend_buffer_len(std::uint64_t width, std::uint64_t height, std::uint64_t channels) {
  if (width > kMaxSurfaceSide || height > kMaxSurfaceSide) return std::nullopt;
  return image_buffer_len(width, height, channels);
}

std::pair<std::uint32_t, std::uint32_t> resample_target(std::uint32_t width, std::uint32_t height, double sx,
                                                        double sy) {
  if (sx < 1 || sy < 1) return {side_for(width, sx), side_for(height, sy)};
  return {width, height};
}

ResampleOutcome resample(HeldPixels& pixels, std::uint32_t width, std::uint32_t height) {
  imaging::ResampleSize size;
  size.source_width = pixels.width;
  size.source_height = pixels.height;
  size.target_width = width;
  size.target_height = height;
  size.layout = static_cast<imaging::PixelLayout>(pixels.channels);
  imaging::Limits limits;
  limits.max_pixels = kImagePixelBudget;
  auto result = imaging::resample(pixels.view, size, limits);
  if (!result) {
    return result.error().kind == imaging::ImageError::Kind::OverLimit ? ResampleOutcome::OverLimit
                                                                       : ResampleOutcome::Failed;
  }
  pixels.own(std::move(result).value());
  pixels.width = width;
  pixels.height = height;
  return ResampleOutcome::Done;
}

Surface pack_surface(const HeldPixels& pixels, int border) {
  const bool opaque = pixels.channels != 4 && border == 0;
  const int w = static_cast<int>(pixels.width) + 2 * border;
  const int h = static_cast<int>(pixels.height) + 2 * border;
  Surface surface(detail::cairo().cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h));
  if (detail::cairo().cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  unsigned char* data = detail::cairo().cairo_image_surface_get_data(surface.get());
  const int stride = detail::cairo().cairo_image_surface_get_stride(surface.get());
  if (!data) return nullptr;
  // A fresh image surface is cleared already: the border stays transparent.
  for (std::uint32_t y = 0; y < pixels.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y + border) * stride) + border;
    pack_row(pixels, y, row);
  }
  detail::cairo().cairo_surface_mark_dirty(surface.get());
  return surface;
}

Surface pack_mask(const HeldPixels& pixels) {
  Surface surface(detail::cairo().cairo_image_surface_create(CAIRO_FORMAT_A8, static_cast<int>(pixels.width),
                                                             static_cast<int>(pixels.height)));
  if (detail::cairo().cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  unsigned char* data = detail::cairo().cairo_image_surface_get_data(surface.get());
  const int stride = detail::cairo().cairo_image_surface_get_stride(surface.get());
  if (!data) return nullptr;
  for (std::uint32_t y = 0; y < pixels.height; ++y) {
    std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride, pixels.view.data() + std::size_t{y} * pixels.width,
                pixels.width);
  }
  detail::cairo().cairo_surface_mark_dirty(surface.get());
  return surface;
}

}  // namespace vl::quenby::detail
