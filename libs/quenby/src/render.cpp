#include "quenby/render.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "interp/context.hpp"
#include "interp/draw.hpp"
#include "quenby/limits.hpp"
#include "renderer.hpp"

namespace vl::quenby {

namespace {

std::uint16_t pixels(double points, float scale) {
  const double v = std::floor(points * static_cast<double>(scale));
  if (!(v > 0)) return 0;
  return static_cast<std::uint16_t>(std::min(v, 65535.0));
}

// Draws the part of the page at (x, y, w, h) of the output into a surface
// of that size and copies it into the buffer, converting cairo's
// native-endian ARGB into RGBA bytes (both premultiplied).
void render_tile(const interp::Document& document, const interp::Page& page, InterpreterCache& cache,
                 const InterpreterSettings& interpreter_settings, const RenderSettings& settings,
                 std::span<std::uint8_t> buffer, std::uint32_t full_width, std::uint32_t x, std::uint32_t y,
                 std::uint32_t w, std::uint32_t h) {
  detail::Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h)));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return;
  const content::Matrix base =
      page.initial_transform()
          .multiply(content::Matrix{settings.x_scale, 0, 0, settings.y_scale, 0, 0})
          .multiply(content::Matrix::translate(-static_cast<double>(settings.origin_x) - x,
                                               -static_cast<double>(settings.origin_y) - y));
  {
    detail::Renderer renderer(surface.get(), static_cast<int>(w), static_cast<int>(h), cache.outlines(),
                              cache.glyph_masks());
    renderer.fill_canvas(settings.background);
    interp::Context context(document, base, content::Rect{0, 0, static_cast<double>(w), static_cast<double>(h)},
                            cache.interpreter(), interpreter_settings);
    interp::Path box;
    const content::Rect& v = page.visible_box;
    box.rect(v.x0, v.y0, v.x1 - v.x0, v.y1 - v.y0);
    renderer.push_clip_path(box.transformed(base), interp::FillRule::NonZero);
    renderer.push_transparency_group(1, nullptr, interp::BlendMode::Normal);
    interp::draw_page_annotations(page, context, renderer);
    interp::LayerScope::unwind(renderer, 0);
  }
  cairo_surface_flush(surface.get());
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (std::uint32_t row = 0; row < h; ++row) {
    const auto* src = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
    std::uint8_t* dst = buffer.data() + (static_cast<std::size_t>(y + row) * full_width + x) * 4;
    for (std::uint32_t col = 0; col < w; ++col) {
      const std::uint32_t argb = src[col];
      dst[0] = static_cast<std::uint8_t>(argb >> 16);
      dst[1] = static_cast<std::uint8_t>(argb >> 8);
      dst[2] = static_cast<std::uint8_t>(argb);
      dst[3] = static_cast<std::uint8_t>(argb >> 24);
      dst += 4;
    }
  }
}

}  // namespace

InterpreterCache::InterpreterCache()
    : outlines_(std::make_shared<OutlineCache>()), glyph_masks_(std::make_shared<detail::GlyphMasks>()) {}

InterpreterCache::~InterpreterCache() = default;

std::pair<std::uint16_t, std::uint16_t> page_pixel_size(const interp::Page& page, const RenderSettings& settings) {
  return {settings.width ? *settings.width : pixels(page.width, settings.x_scale),
          settings.height ? *settings.height : pixels(page.height, settings.y_scale)};
}

void render(const interp::Document& document, const interp::Page& page, InterpreterCache& cache,
            const InterpreterSettings& interpreter_settings, const RenderSettings& settings,
            std::span<std::uint8_t> buffer) {
  const auto [width, height] = page_pixel_size(page, settings);
  const std::uint64_t needed = std::uint64_t{width} * height * 4;
  if (needed != buffer.size() || needed == 0) return;
  // cairo surfaces stop at 32767 pixels a side: larger outputs are drawn
  // tile by tile.
  for (std::uint32_t y = 0; y < height; y += kMaxSurfaceSide) {
    for (std::uint32_t x = 0; x < width; x += kMaxSurfaceSide) {
      render_tile(document, page, cache, interpreter_settings, settings, buffer, width, x, y,
                  std::min<std::uint32_t>(kMaxSurfaceSide, width - x), std::min<std::uint32_t>(kMaxSurfaceSide, height - y));
    }
  }
}

}  // namespace vl::quenby
