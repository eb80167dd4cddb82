// Paints: solid colours, tiling patterns (a cell drawn once at device
// resolution under the pattern matrix and copied on whole pixels over the
// area, or, when that takes too many copies, drawn at about that
// resolution and repeated) and shadings (sampled at the pixel centres of
// the area the drawing can touch, a mesh only within its own box) as cairo
// sources.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "cairo_path.hpp"
#include "quenby/limits.hpp"
#include "quenby/pattern_geometry.hpp"
#include "renderer.hpp"

namespace vl::quenby::detail {

namespace {

using Kind = interp::Warning::Kind;

// Bytes of tiling cells one renderer keeps for reuse.
constexpr std::uint64_t kMaxKeptCellBytes = std::uint64_t{128} << 20;

bool finite(const content::Matrix& m) {
  for (const double v : {m.a, m.b, m.c, m.d, m.e, m.f}) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// Corners and extent: a box from near the lowest double to near the
// highest has corners that are numbers and a width that is not.
bool finite(const cos::Rect& r) {
  return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1) &&
         std::isfinite(r.x1 - r.x0) && std::isfinite(r.y1 - r.y0);
}

// Scales every premultiplied channel of a surface by opacity, quantised to
// 8 bits as colours' opacities are.
void fade(cairo_surface_t* surface, float opacity) {
  detail::cairo().cairo_surface_flush(surface);
  unsigned char* data = detail::cairo().cairo_image_surface_get_data(surface);
  const int stride = detail::cairo().cairo_image_surface_get_stride(surface);
  const int w = detail::cairo().cairo_image_surface_get_width(surface);
  const int h = detail::cairo().cairo_image_surface_get_height(surface);
  const auto a = static_cast<std::uint32_t>(std::clamp(opacity, 0.0f, 1.0f) * 255.0f + 0.5f);
  for (int y = 0; y < h; ++y) {
    unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < w * 4; ++x) {
      const std::uint32_t t = row[x] * a + 128;
      row[x] = static_cast<unsigned char>((t + (t >> 8)) >> 8);
    }
  }
  detail::cairo().cairo_surface_mark_dirty(surface);
}

// A copy of a width × height surface with every channel scaled by opacity;
// null when it cannot be allocated.
SharedSurface faded_copy(cairo_surface_t* surface, std::uint32_t width, std::uint32_t height, float opacity) {
  SharedSurface faded = share(detail::cairo().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width),
                                                                         static_cast<int>(height)));
  if (detail::cairo().cairo_surface_status(faded.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  {
    CairoContext copy(detail::cairo().cairo_create(faded.get()));
    detail::cairo().cairo_set_source_surface(copy.get(), surface, 0, 0);
    detail::cairo().cairo_paint(copy.get());
  }
  fade(faded.get(), opacity);
  return faded;
}

// An uncoloured pattern's colour as RGBA8 in one word (0 for a coloured
// one), part of the key its cells are kept by.
std::uint32_t colour_key(const interp::Paint& paint) {
  if (!paint.pattern_colour) return 0;
  const auto q = paint.pattern_colour->rgba8();
  return std::uint32_t{q[0]} | std::uint32_t{q[1]} << 8 | std::uint32_t{q[2]} << 16 | std::uint32_t{q[3]} << 24;
}

// Pixels whose opacity is checked at once: a fixed count, so that the
// compiler runs the check and the byte swap several pixels at a time.
constexpr int kOpaqueRun = 64;

// Whether the kOpaqueRun RGBA pixels from bytes are all opaque.
bool opaque_run(const unsigned char* bytes) {
  std::uint32_t opaque = 0xff000000u;
  for (int x = 0; x < kOpaqueRun; ++x) {
    std::uint32_t word;
    std::memcpy(&word, bytes + 4 * x, 4);
    opaque &= word;
  }
  return opaque == 0xff000000u;
}

// Turns a row of width RGBA pixels into cairo's native premultiplied ARGB
// words in place, their alpha scaled by fade (8 bits). Runs all opaque
// and unfaded only have red and blue swapped; the few pixels at a clip's
// or domain's edge do not send the rest of their row the slow way.
void to_cairo_words(unsigned char* bytes, int width, std::uint32_t fade) {
  int x = 0;
  while (x < width) {
    unsigned char* run = bytes + 4 * x;
    if (fade == 255 && width - x >= kOpaqueRun && opaque_run(run)) {
      for (int i = 0; i < kOpaqueRun; ++i) {
        std::uint32_t word;
        std::memcpy(&word, run + 4 * i, 4);
        word = (word & 0xff00ff00u) | ((word >> 16) & 0xffu) | ((word & 0xffu) << 16);
        std::memcpy(run + 4 * i, &word, 4);
      }
      x += kOpaqueRun;
      continue;
    }
    for (const int end = std::min(width, x + kOpaqueRun); x < end; ++x) {
      const std::uint8_t* q = bytes + 4 * x;
      const std::uint32_t t = q[3] * fade + 128;
      const std::uint32_t a = (t + (t >> 8)) >> 8;
      const auto mul = [a](std::uint32_t v) {
        const std::uint32_t u = v * a + 128;
        return (u + (u >> 8)) >> 8;
      };
      const std::uint32_t word = a << 24 | mul(q[0]) << 16 | mul(q[1]) << 8 | mul(q[2]);
      std::memcpy(bytes + 4 * x, &word, 4);
    }
  }
}

}  // namespace

bool Renderer::set_source(const interp::Paint& paint, const cos::Rect& area, const interp::Path*& clip) {
  cairo_t* cr = cr_.get();
  clip = nullptr;
  // Cells and shadings are laid on the device grid from its origin.
  if ((paint.as_tiling() || paint.as_shading()) && stop_band()) return false;
  if (const interp::TilingPattern* tiling = paint.as_tiling()) return set_tiling_source(*tiling, paint, area);
  if (const interp::ShadingPattern* shading = paint.as_shading()) {
    if (shading->clip) clip = &*shading->clip;
    return set_shading_source(*shading, paint.opacity, area);
  }
  const auto q = paint.as_colour()->rgba8();
  if (q[3] == 0) return false;
  detail::cairo().cairo_set_source_rgba(cr, q[0] / 255.0, q[1] / 255.0, q[2] / 255.0, q[3] / 255.0);
  return true;
}

bool Renderer::set_tiling_source(const interp::TilingPattern& tiling, const interp::Paint& paint,
                                 const cos::Rect& area) {
  if (!(paint.opacity > 0)) return false;
  const cos::Rect& box = tiling.bbox;
  const content::Matrix& pattern = tiling.matrix;
  // A cell whose box, steps or placement are not numbers draws nothing.
  if (!finite(box) || !std::isfinite(tiling.x_step) || !std::isfinite(tiling.y_step) || !finite(pattern)) {
    warn(Kind::DamagedContent, "Tiling pattern has a box, steps or matrix that are not finite and was skipped");
    return false;
  }
  if (const std::optional<bool> laid = set_device_tiling_source(tiling, paint, area)) return *laid;
  const std::optional<CellGeometry> cell = tiling_cell_geometry(box, tiling.x_step, tiling.y_step, pattern);
  if (!cell) return false;
  const std::optional<content::Matrix> to_device_inverse = pattern.invert();
  if (!to_device_inverse) return false;
  // Copies of the cell one step away that reach into it are drawn too, so
  // a box larger than the steps overlaps its neighbours as it should.
  std::vector<content::Matrix> placements;
  for (const auto& [dx, dy] : cell->copies) {
    placements.push_back(content::Matrix::translate(dx, dy).multiply(cell->transform));
  }
  const content::Matrix& c = cell->transform;
  const CellKey key{tiling.identity,  true, cell->width, cell->height, {c.a, c.b, c.c, c.d, c.e, c.f},
                    colour_key(paint)};
  SharedSurface surface = tiling_cell(tiling, key, placements);
  if (!surface) return false;
  if (paint.opacity < 1) {
    // The kept cell stays as drawn: the faded one is a copy.
    surface = faded_copy(surface.get(), cell->width, cell->height, paint.opacity);
    if (!surface) return false;
  }
  // Device pixels to cell pixels: back through the pattern matrix into
  // pattern space, then into the cell.
  const content::Matrix device_to_cell = to_device_inverse->multiply(cell->transform);
  Pattern source(detail::cairo().cairo_pattern_create_for_surface(surface.get()));
  const cairo_matrix_t m = to_cairo(device_to_cell);
  detail::cairo().cairo_pattern_set_matrix(source.get(), &m);
  detail::cairo().cairo_pattern_set_extend(source.get(), CAIRO_EXTEND_REPEAT);
  detail::cairo().cairo_pattern_set_filter(source.get(), CAIRO_FILTER_BILINEAR);
  detail::cairo().cairo_set_source(cr_.get(), source.get());
  return true;
}

std::optional<bool> Renderer::set_device_tiling_source(const interp::TilingPattern& tiling, const interp::Paint& paint,
                                                       const cos::Rect& area) {
  cairo_t* cr = cr_.get();
  // What can show: the area within the canvas and the clips, in whole
  // pixels.
  double cx0, cy0, cx1, cy1;
  detail::cairo().cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
  const cos::Rect reach = finite(area) ? area : cos::Rect{0, 0, double(width_), double(height_)};
  const double x0 = std::floor(std::max({reach.x0, cx0, 0.0}));
  const double y0 = std::floor(std::max({reach.y0, cy0, 0.0}));
  const double x1 = std::ceil(std::min({reach.x1, cx1, double(width_)}));
  const double y1 = std::ceil(std::min({reach.y1, cy1, double(height_)}));
  if (!(x1 > x0) || !(y1 > y0)) return false;
  if ((x1 - x0) * (y1 - y0) > kMaxDeviceTilingPixels) return std::nullopt;
  const std::optional<DeviceTiles> tiles = device_tiles(tiling.bbox, tiling.x_step, tiling.y_step, tiling.matrix,
                                                        cos::Rect{x0, y0, x1, y1}, kMaxDeviceTiles);
  if (!tiles) return std::nullopt;
  const int cell_x = tiles->cell[0];
  const int cell_y = tiles->cell[1];
  const auto cell_width = static_cast<std::uint32_t>(tiles->cell[2] - cell_x);
  const auto cell_height = static_cast<std::uint32_t>(tiles->cell[3] - cell_y);
  const content::Matrix placement = tiling.matrix.multiply(content::Matrix::translate(-cell_x, -cell_y));
  const content::Matrix& p = placement;
  const CellKey key{tiling.identity, false, cell_width, cell_height, {p.a, p.b, p.c, p.d, p.e, p.f}, colour_key(paint)};
  const SharedSurface cell = tiling_cell(tiling, key, {placement});
  if (!cell) return false;
  const int w = static_cast<int>(x1 - x0);
  const int h = static_cast<int>(y1 - y0);
  SharedSurface laid = share(detail::cairo().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  if (detail::cairo().cairo_surface_status(laid.get()) != CAIRO_STATUS_SUCCESS) {
    warn(Kind::SafetyLimit, "Tiling pattern cell could not be allocated and the pattern was skipped");
    return false;
  }
  {
    // Each copy on whole device pixels: the cell's own pixels, not resampled.
    CairoContext copy(detail::cairo().cairo_create(laid.get()));
    for (int j = tiles->j0; j <= tiles->j1; ++j) {
      for (int i = tiles->i0; i <= tiles->i1; ++i) {
        const double at_x = cell_x + std::round(i * tiles->x_step[0] + j * tiles->y_step[0]) - x0;
        const double at_y = cell_y + std::round(i * tiles->x_step[1] + j * tiles->y_step[1]) - y0;
        if (at_x >= w || at_y >= h || at_x + cell_width <= 0 || at_y + cell_height <= 0) continue;
        detail::cairo().cairo_set_source_surface(copy.get(), cell.get(), at_x, at_y);
        detail::cairo().cairo_paint(copy.get());
      }
    }
  }
  detail::cairo().cairo_surface_flush(laid.get());
  if (paint.opacity < 1) fade(laid.get(), paint.opacity);
  Pattern source(detail::cairo().cairo_pattern_create_for_surface(laid.get()));
  const cairo_matrix_t m = to_cairo(content::Matrix::translate(-x0, -y0));
  detail::cairo().cairo_pattern_set_matrix(source.get(), &m);
  detail::cairo().cairo_pattern_set_extend(source.get(), CAIRO_EXTEND_NONE);
  detail::cairo().cairo_pattern_set_filter(source.get(), CAIRO_FILTER_NEAREST);
  detail::cairo().cairo_set_source(cr, source.get());
  return true;
}

SharedSurface Renderer::tiling_cell(const interp::TilingPattern& tiling, const CellKey& key,
                                    const std::vector<content::Matrix>& placements) {
  if (tiling.identity != 0) {
    if (const auto found = cells_.find(key); found != cells_.end()) return found->second;
  }
  const std::uint32_t width = std::get<2>(key);
  const std::uint32_t height = std::get<3>(key);
  // The cell's pixels, allocated by cairo, which reports failure.
  SharedSurface surface = share(detail::cairo().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width),
                                                                           static_cast<int>(height)));
  if (detail::cairo().cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    warn(Kind::SafetyLimit, "Tiling pattern cell could not be allocated and the pattern was skipped");
    return nullptr;
  }
  {
    Renderer nested(surface.get(), static_cast<int>(width), static_cast<int>(height), outlines_, glyph_masks_, true);
    nested.set_warnings(warnings_);
    nested.watch_band(band_unsound_);
    const cos::Rect& box = tiling.bbox;
    for (const content::Matrix& placement : placements) {
      interp::Path clip;
      clip.rect(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
      interp::LayerScope scope(nested);
      nested.push_clip_path(clip.transformed(placement), interp::FillRule::NonZero);
      tiling.run(nested, placement);
    }
  }
  detail::cairo().cairo_surface_flush(surface.get());
  // Cells are kept up to a bound; past it those kept are dropped.
  const std::uint64_t bytes = std::uint64_t{width} * height * 4;
  if (tiling.identity != 0 && bytes <= kMaxKeptCellBytes) {
    if (cell_bytes_ + bytes > kMaxKeptCellBytes) {
      cells_.clear();
      cell_bytes_ = 0;
    }
    cells_.emplace(key, surface);
    cell_bytes_ += bytes;
  }
  return surface;
}

bool Renderer::set_shading_source(const interp::ShadingPattern& shading, float opacity, const cos::Rect& area) {
  cairo_t* cr = cr_.get();
  if (!(opacity > 0)) return false;
  // What can show: the area within the canvas and the clips, in whole
  // pixels so that each is evaluated at its centre.
  double cx0, cy0, cx1, cy1;
  detail::cairo().cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
  const cos::Rect reach = finite(area) ? area : cos::Rect{0, 0, double(width_), double(height_)};
  double x0 = std::floor(std::max({reach.x0, cx0, 0.0}));
  double y0 = std::floor(std::max({reach.y0, cy0, 0.0}));
  double x1 = std::ceil(std::min({reach.x1, cx1, double(width_)}));
  double y1 = std::ceil(std::min({reach.y1, cy1, double(height_)}));
  if (!(x1 > x0) || !(y1 > y0)) return false;
  const std::unique_ptr<interp::ShadingSampler> sampler = shading.prepare(cos::Rect{x0 - 1, y0 - 1, x1 + 1, y1 + 1});
  if (!sampler) return false;
  // A shading that paints only within a box of its own (a mesh) is
  // computed there alone; past it the source is transparent.
  const std::optional<cos::Rect> painted = sampler->reach();
  if (painted) {
    x0 = std::max(x0, std::floor(painted->x0));
    y0 = std::max(y0, std::floor(painted->y0));
    x1 = std::min(x1, std::ceil(painted->x1));
    y1 = std::min(y1, std::ceil(painted->y1));
    if (!(x1 > x0) || !(y1 > y0)) return false;
  }
  const int w = static_cast<int>(x1 - x0);
  const int h = static_cast<int>(y1 - y0);
  Surface surface(detail::cairo().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  if (detail::cairo().cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    warn(Kind::SafetyLimit, "Shading pixels could not be allocated and the shading was skipped");
    return false;
  }
  unsigned char* data = detail::cairo().cairo_image_surface_get_data(surface.get());
  const int stride = detail::cairo().cairo_image_surface_get_stride(surface.get());
  // Opacity, in 8 bits, scales the alpha of every pixel.
  const auto fade = static_cast<std::uint32_t>(std::clamp(opacity, 0.0f, 1.0f) * 255.0f + 0.5f);
  // The sampler writes its RGBA bytes straight into the rows, which are
  // then turned into cairo's native premultiplied ARGB words in place.
  sampler->block(static_cast<int>(x0), static_cast<int>(y0), w, h, reinterpret_cast<std::array<std::uint8_t, 4>*>(data),
                 static_cast<std::size_t>(stride / 4));
  for (int y = 0; y < h; ++y) to_cairo_words(data + static_cast<std::ptrdiff_t>(y) * stride, w, fade);
  detail::cairo().cairo_surface_mark_dirty(surface.get());
  Pattern source(detail::cairo().cairo_pattern_create_for_surface(surface.get()));
  const cairo_matrix_t placement = to_cairo(content::Matrix::translate(-x0, -y0));
  detail::cairo().cairo_pattern_set_matrix(source.get(), &placement);
  detail::cairo().cairo_pattern_set_extend(source.get(), painted ? CAIRO_EXTEND_NONE : CAIRO_EXTEND_PAD);
  detail::cairo().cairo_pattern_set_filter(source.get(), CAIRO_FILTER_NEAREST);
  detail::cairo().cairo_set_source(cr, source.get());
  return true;
}

}  // namespace vl::quenby::detail
