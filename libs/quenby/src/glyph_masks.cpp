#include "glyph_masks.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#include "cairo_path.hpp"
#include "pixel_math.hpp"

namespace vl::quenby {

namespace detail {

namespace {

// Glyphs whose em is at most this many pixels are kept as masks.
constexpr double kMaxEmPixels = 160;
// How far from its origin a mask reaches at most: an outline reaching
// further (a substitute stretched to a width a document states, far past
// its own) is filled as a path, which clips it to the canvas.
constexpr double kMaxMaskReach = 16 * kMaxEmPixels;

// One pixel of source over, as pixman computes it.
void blend_pixel(std::uint32_t colour, bool opaque, unsigned char coverage, unsigned char* pixel) {
  if (coverage == 0) return;
  std::uint32_t out = colour;
  if (coverage != 0xff || !opaque) {
    // The colour in the coverage, then what shows through.
    const std::uint32_t in = times(colour, coverage);
    std::uint32_t under;
    std::memcpy(&under, pixel, 4);
    out = plus(in, times(under, 255 - (in >> 24)));
  }
  std::memcpy(pixel, &out, 4);
}

}  // namespace

std::size_t shape_hash(std::uint64_t font, std::uint32_t glyph, const MaskShape& shape) {
  std::uint64_t h =
      font * 0x9e3779b97f4a7c15ULL ^ (std::uint64_t{glyph} << 3) ^ static_cast<std::uint64_t>(shape.phase);
  for (const double v : shape.linear) h = (h ^ std::bit_cast<std::uint64_t>(v)) * 0xff51afd7ed558ccdULL;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

std::size_t GlyphMasks::KeyHash::operator()(const Key& k) const { return shape_hash(k.font, k.glyph, k.shape); }

void GlyphMask::stamp(cairo_t* cr, double at_x, double at_y) const {
  const Cairo& c = detail::cairo();
  if (!pattern_) {
    // cairo only reads a mask's surface: the shared bytes stay as made.
    cairo_surface_t* surface = c.cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(rows_->bytes.data()), CAIRO_FORMAT_A8, rows_->width, rows_->height, rows_->stride);
    surface_ = share(surface);
    pattern_.reset(c.cairo_pattern_create_for_surface(surface));
  }
  // What cairo_mask_surface does, on the kept pattern.
  cairo_matrix_t m;
  c.cairo_matrix_init_translate(&m, -at_x, -at_y);
  c.cairo_pattern_set_matrix(pattern_.get(), &m);
  c.cairo_mask(cr, pattern_.get());
}

void GlyphMask::blend(std::uint32_t colour, int at_x, int at_y, const PixelTarget& target) const {
  const int width = rows_->width;
  const int height = rows_->height;
  const int stride = rows_->stride;
  const unsigned char* coverage = rows_->bytes.data();
  // The mask's box in the target's pixels, cut to them.
  const int left = at_x + target.dx;
  const int top = at_y + target.dy;
  const int x0 = std::max(left, 0);
  const int x1 = std::min(left + width, target.width);
  const int y0 = std::max(top, 0);
  const int y1 = std::min(top + height, target.height);
  const bool opaque = colour >> 24 == 0xff;
  // The rows are far apart in the page and seldom cached: asked for at
  // once, they arrive together rather than one after another.
  for (int y = y0; y < y1; ++y) {
    __builtin_prefetch(target.data + static_cast<std::ptrdiff_t>(y) * target.stride + std::ptrdiff_t{x0} * 4, 1);
  }
#if defined(__SSE2__)
  // Source over, four pixels a step: the colour times the coverage, what
  // shows through times what is left, then a saturating add.
  const __m128i zero = _mm_setzero_si128();
  const __m128i colour16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), zero);
  const auto over = [&](__m128i coverage16, __m128i under) {
    const __m128i in = times(colour16, coverage16);
    return std::pair{in, times(under, transparency(in))};
  };
#endif
  for (int y = y0; y < y1; ++y) {
    const unsigned char* m = coverage + static_cast<std::ptrdiff_t>(y - top) * stride + (x0 - left);
    unsigned char* row = target.data + static_cast<std::ptrdiff_t>(y) * target.stride + std::ptrdiff_t{x0} * 4;
    int x = x0;
    // Most of a glyph's box is empty or solid: four such pixels at once.
    for (; x + 4 <= x1; x += 4, m += 4, row += 16) {
      std::uint32_t four;
      std::memcpy(&four, m, 4);
      if (four == 0) continue;
#if defined(__SSE2__)
      if (four == 0xffffffff && opaque) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row), _mm_set1_epi32(static_cast<int>(colour)));
        continue;
      }
      // Each coverage byte for the four channels of its pixel.
      __m128i spread = _mm_cvtsi32_si128(static_cast<int>(four));
      spread = _mm_unpacklo_epi8(spread, spread);
      spread = _mm_unpacklo_epi16(spread, spread);
      const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
      const auto [in_low, through_low] = over(_mm_unpacklo_epi8(spread, zero), _mm_unpacklo_epi8(under, zero));
      const auto [in_high, through_high] = over(_mm_unpackhi_epi8(spread, zero), _mm_unpackhi_epi8(under, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row),
                       _mm_adds_epu8(_mm_packus_epi16(in_low, in_high), _mm_packus_epi16(through_low, through_high)));
#else
      for (int i = 0; i < 4; ++i) blend_pixel(colour, opaque, m[i], row + 4 * i);
#endif
    }
    for (; x < x1; ++x, ++m, row += 4) blend_pixel(colour, opaque, *m, row);
  }
}

std::optional<GlyphPlacement> GlyphMasks::place(const content::Matrix& m) {
  for (const double v : {m.a, m.b, m.c, m.d, m.e, m.f}) {
    if (!std::isfinite(v)) return std::nullopt;
  }
  const double em = 1000 * std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
  if (!(em <= kMaxEmPixels) || em < 0.5) return std::nullopt;
  if (std::abs(m.e) > 1e7 || std::abs(m.f) > 1e7) return std::nullopt;
  const auto [x, y] = glyph_origin(m.e, m.f);
  GlyphPlacement p;
  p.x = static_cast<int>(std::floor(x));
  p.phase = static_cast<int>(std::lround((x - p.x) * 3));
  p.y = static_cast<int>(y);
  return p;
}

std::shared_ptr<const GlyphMask> GlyphMasks::find(const interp::Glyph& glyph, const content::Matrix& m, int phase) {
  const Key key{glyph.font_id, glyph.glyph_id, {phase, {m.a, m.b, m.c, m.d}}};
  if (const auto found = masks_.find(key); found != masks_.end()) return found->second;
  if (!shared_ || !glyph.font_object) return nullptr;
  std::shared_ptr<const GlyphCoverage> coverage = shared_->find(*glyph.font_object, glyph.glyph_id, key.shape);
  return coverage ? keep(key, std::move(coverage)) : nullptr;
}

std::shared_ptr<const GlyphMask> GlyphMasks::make(const interp::Glyph& glyph, const content::Matrix& m, int phase,
                                                  const interp::Path& outline) {
  const Key key{glyph.font_id, glyph.glyph_id, {phase, {m.a, m.b, m.c, m.d}}};
  auto coverage = std::make_shared<GlyphCoverage>();
  const content::Matrix placed{m.a, m.b, m.c, m.d, phase / 3.0, 0};
  if (const std::optional<cos::Rect> box = outline.bounds()) {
    const cos::Rect device = placed.transform_rect(*box);
    // Written so that a coordinate that is not a number fails it too.
    const auto near = [](double v) { return std::abs(v) <= kMaxMaskReach; };
    if (!(near(device.x0) && near(device.y0) && near(device.x1) && near(device.y1))) return nullptr;
    const int x0 = static_cast<int>(std::floor(device.x0)) - 1;
    const int y0 = static_cast<int>(std::floor(device.y0)) - 1;
    const int x1 = static_cast<int>(std::ceil(device.x1)) + 1;
    const int y1 = static_cast<int>(std::ceil(device.y1)) + 1;
    if (x1 > x0 && y1 > y0) {
      const Cairo& c = detail::cairo();
      coverage->x = x0;
      coverage->y = y0;
      coverage->width = x1 - x0;
      coverage->height = y1 - y0;
      coverage->stride = c.cairo_format_stride_for_width(CAIRO_FORMAT_A8, coverage->width);
      coverage->bytes.assign(static_cast<std::size_t>(coverage->stride) * static_cast<std::size_t>(coverage->height),
                             0);
      Surface surface(c.cairo_image_surface_create_for_data(coverage->bytes.data(), CAIRO_FORMAT_A8, coverage->width,
                                                            coverage->height, coverage->stride));
      CairoContext cr(c.cairo_create(surface.get()));
      c.cairo_new_path(cr.get());
      append_fill_path(cr.get(), outline, placed.multiply(content::Matrix::translate(-x0, -y0)), coverage->width,
                       coverage->height);
      c.cairo_set_fill_rule(cr.get(), CAIRO_FILL_RULE_WINDING);
      c.cairo_fill(cr.get());
      cr.reset();
      c.cairo_surface_flush(surface.get());
    }
  }
  std::shared_ptr<const GlyphCoverage> kept = std::move(coverage);
  if (shared_ && glyph.font_object) kept = shared_->add(*glyph.font_object, glyph.glyph_id, key.shape, std::move(kept));
  return keep(key, std::move(kept));
}

std::shared_ptr<const GlyphMask> GlyphMasks::keep(const Key& key, std::shared_ptr<const GlyphCoverage> coverage) {
  if (bytes_ > max_bytes_) {
    masks_.clear();
    bytes_ = 0;
  }
  bytes_ += coverage->bytes.size();
  auto out = std::make_shared<const GlyphMask>(std::move(coverage));
  masks_.emplace(key, out);
  return out;
}

}  // namespace detail

std::size_t SharedGlyphMasks::KeyHash::operator()(const Key& k) const {
  return detail::shape_hash(std::uint64_t{k.font.number} << 16 | k.font.generation, k.glyph, k.shape);
}

std::shared_ptr<const detail::GlyphCoverage> SharedGlyphMasks::find(cos::ObjectId font, std::uint32_t glyph,
                                                                    const detail::MaskShape& shape) const {
  const Key key{font, glyph, shape};
  Shard& in = shard(key);
  const std::lock_guard lock(in.mutex);
  const auto found = in.coverage.find(key);
  return found == in.coverage.end() ? nullptr : found->second;
}

std::shared_ptr<const detail::GlyphCoverage> SharedGlyphMasks::add(
    cos::ObjectId font, std::uint32_t glyph, const detail::MaskShape& shape,
    std::shared_ptr<const detail::GlyphCoverage> coverage) {
  const Key key{font, glyph, shape};
  Shard& in = shard(key);
  const std::lock_guard lock(in.mutex);
  if (in.bytes > max_bytes_) {
    in.coverage.clear();
    in.bytes = 0;
  }
  const auto [at, added] = in.coverage.emplace(key, std::move(coverage));
  if (added) in.bytes += at->second->bytes.size();
  return at->second;
}

std::size_t SharedGlyphMasks::size() const {
  std::size_t n = 0;
  for (Shard& in : shards_) {
    const std::lock_guard lock(in.mutex);
    n += in.coverage.size();
  }
  return n;
}

}  // namespace vl::quenby
