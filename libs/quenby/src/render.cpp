#include "quenby/render.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "interp/context.hpp"
#include "interp/draw.hpp"
#include "output_rows.hpp"
#include "pixel_math.hpp"
#include "quenby/limits.hpp"
#include "renderer.hpp"

namespace vl::quenby {

namespace {

std::uint16_t pixels(double points, float scale) {
  const double v = std::floor(points * static_cast<double>(scale));
  if (!(v > 0)) return 0;
  return static_cast<std::uint16_t>(std::min(v, 65535.0));
}

// The pixels of a w × h canvas that the box covers whole (x0, y0, x1,
// y1); empty when it is no axis-aligned box or covers none.
std::array<int, 4> whole_pixels_inside(const interp::Path& box, std::uint32_t w, std::uint32_t h) {
  const std::optional<cos::Rect> r = box.as_rect();
  if (!r) return {0, 0, 0, 0};
  const auto in = [](double v, std::uint32_t high) { return static_cast<int>(std::clamp(v, 0.0, double(high))); };
  const int x0 = in(std::ceil(std::min(r->x0, r->x1)), w);
  const int y0 = in(std::ceil(std::min(r->y0, r->y1)), h);
  const int x1 = in(std::floor(std::max(r->x0, r->x1)), w);
  const int y1 = in(std::floor(std::max(r->y0, r->y1)), h);
  if (x0 >= x1 || y0 >= y1) return {0, 0, 0, 0};
  return {x0, y0, x1, y1};
}

// Draws the part of the page at (x, y, w, h) of the output straight into
// the buffer, which cairo takes as its surface (stride: a whole output
// row), then turns cairo's native-endian ARGB words into RGBA bytes in
// place (both premultiplied; little-endian machines, as the build targets)
// with the background beneath.
void render_tile(const interp::Document& document, const interp::Page& page, InterpreterCache& cache,
                 const InterpreterSettings& interpreter_settings, const RenderSettings& settings,
                 std::span<std::uint8_t> buffer, std::uint32_t full_width, std::uint32_t x, std::uint32_t y,
                 std::uint32_t w, std::uint32_t h, RenderNotes& notes) {
  const std::size_t stride = std::size_t{full_width} * 4;
  std::uint8_t* origin = buffer.data() + y * stride + std::size_t{x} * 4;
  if (!settings.buffer_clear) {
    for (std::uint32_t row = 0; row < h; ++row) std::memset(origin + row * stride, 0, std::size_t{w} * 4);
  }
  detail::Surface surface(detail::cairo().cairo_image_surface_create_for_data(
      origin, CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h), static_cast<int>(stride)));
  if (detail::cairo().cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return;
  std::array<int, 4> inside{0, 0, 0, 0};
  const content::Matrix base = page.initial_transform()
                                   .multiply(content::Matrix{settings.x_scale, 0, 0, settings.y_scale, 0, 0})
                                   .multiply(content::Matrix::translate(-static_cast<double>(settings.origin_x) - x,
                                                                        -static_cast<double>(settings.origin_y) - y));
  {
    detail::Renderer renderer(surface.get(), static_cast<int>(w), static_cast<int>(h), cache.outlines(),
                              cache.glyph_masks());
    renderer.set_warnings(interpreter_settings.warnings);
    if (settings.band) renderer.watch_band(&notes.band_unsound);
    interp::Context context(document, base, cos::Rect{0, 0, static_cast<double>(w), static_cast<double>(h)},
                            cache.interpreter(), interpreter_settings);
    interp::Path box;
    const cos::Rect& v = page.visible_box;
    box.rect(v.x0, v.y0, v.x1 - v.x0, v.y1 - v.y0);
    const interp::Path visible = box.transformed(base);
    inside = whole_pixels_inside(visible, w, h);
    // The page is an isolated group composited over the background. The
    // surface starts transparent, so drawing straight into it is that group,
    // and the background goes beneath it afterwards: the same picture
    // without a second canvas-sized layer.
    renderer.push_clip_path(visible, interp::FillRule::NonZero);
    interp::draw_page_annotations(page, context, renderer);
    interp::LayerScope::unwind(renderer, 0);
    // Where the page covers pixels whole, the background goes beneath in
    // the pass below, which reads and writes every pixel anyway.
    renderer.fill_canvas_beneath(settings.background, inside);
  }
  detail::cairo().cairo_surface_flush(surface.get());
  surface.reset();
  const std::uint32_t background = detail::premultiplied_argb(std::array<double, 4>{
      settings.background[0], settings.background[1], settings.background[2], settings.background[3]});
  for (std::uint32_t row = 0; row < h; ++row) {
    const bool within = static_cast<int>(row) >= inside[1] && static_cast<int>(row) < inside[3];
    detail::finish_row(origin + row * stride, w, within ? static_cast<std::uint32_t>(inside[0]) : 0,
                       within ? static_cast<std::uint32_t>(inside[2]) : 0, background);
  }
}

}  // namespace

InterpreterCache::InterpreterCache(const CacheLimits& limits)
    : outlines_(std::make_shared<OutlineCache>(limits.outline_bytes)),
      glyph_masks_(std::make_shared<detail::GlyphMasks>(limits.glyph_mask_bytes)) {}

InterpreterCache::~InterpreterCache() = default;

void InterpreterCache::share_glyph_masks(std::shared_ptr<SharedGlyphMasks> shared) {
  glyph_masks_->share_with(std::move(shared));
}

std::shared_ptr<SharedGlyphMasks> make_shared_glyph_masks(std::size_t max_bytes) {
  return std::make_shared<SharedGlyphMasks>(max_bytes);
}

std::pair<std::uint16_t, std::uint16_t> page_pixel_size(const interp::Page& page, const RenderSettings& settings) {
  return {settings.width ? *settings.width : pixels(page.width, settings.x_scale),
          settings.height ? *settings.height : pixels(page.height, settings.y_scale)};
}

RenderNotes render(const interp::Document& document, const interp::Page& page, InterpreterCache& cache,
                   const InterpreterSettings& interpreter_settings, const RenderSettings& settings,
                   std::span<std::uint8_t> buffer) {
  RenderNotes notes;
  const auto [width, height] = page_pixel_size(page, settings);
  const std::uint64_t needed = std::uint64_t{width} * height * 4;
  if (needed != buffer.size() || needed == 0) return notes;
  // cairo draws on 4-byte aligned words: a buffer that is not aligned is
  // drawn into an aligned copy.
  std::vector<std::uint32_t> aligned;
  std::span<std::uint8_t> target = buffer;
  if (reinterpret_cast<std::uintptr_t>(buffer.data()) % alignof(std::uint32_t) != 0) {
    aligned.resize(buffer.size() / 4);
    target = std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(aligned.data()), buffer.size());
  }
  // cairo surfaces stop at 32767 pixels a side: larger outputs are drawn
  // tile by tile.
  for (std::uint32_t y = 0; y < height; y += kMaxSurfaceSide) {
    for (std::uint32_t x = 0; x < width; x += kMaxSurfaceSide) {
      render_tile(document, page, cache, interpreter_settings, settings, target, width, x, y,
                  std::min<std::uint32_t>(kMaxSurfaceSide, width - x),
                  std::min<std::uint32_t>(kMaxSurfaceSide, height - y), notes);
    }
  }
  if (!aligned.empty()) std::memcpy(buffer.data(), target.data(), buffer.size());
  return notes;
}

}  // namespace vl::quenby
