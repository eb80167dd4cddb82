#include "glyph_masks.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#include "cairo_path.hpp"
#include "pixel_math.hpp"

namespace vl::quenby::detail {

namespace {

// Glyphs whose em is at most this many pixels are kept as masks.
constexpr double kMaxEmPixels = 160;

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

std::size_t GlyphMasks::KeyHash::operator()(const Key& k) const {
  std::uint64_t h =
      k.font * 0x9e3779b97f4a7c15ULL ^ (std::uint64_t{k.glyph} << 3) ^ static_cast<std::uint64_t>(k.phase);
  for (const double v : k.linear) h = (h ^ std::bit_cast<std::uint64_t>(v)) * 0xff51afd7ed558ccdULL;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

void GlyphMask::stamp(cairo_t* cr, double at_x, double at_y) const {
  // What cairo_mask_surface does, on the kept pattern.
  cairo_matrix_t m;
  detail::cairo().cairo_matrix_init_translate(&m, -at_x, -at_y);
  detail::cairo().cairo_pattern_set_matrix(pattern.get(), &m);
  detail::cairo().cairo_mask(cr, pattern.get());
}

void GlyphMask::blend(std::uint32_t colour, int at_x, int at_y, const PixelTarget& target) const {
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

std::optional<GlyphMasks::Placement> GlyphMasks::place(const content::Matrix& m) {
  for (const double v : {m.a, m.b, m.c, m.d, m.e, m.f}) {
    if (!std::isfinite(v)) return std::nullopt;
  }
  const double em = 1000 * std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
  if (!(em <= kMaxEmPixels) || em < 0.5) return std::nullopt;
  if (std::abs(m.e) > 1e7 || std::abs(m.f) > 1e7) return std::nullopt;
  const double x = std::floor(m.e * 3 + 0.5) / 3;
  Placement p;
  p.x = static_cast<int>(std::floor(x));
  p.phase = static_cast<int>(std::lround((x - p.x) * 3));
  p.y = static_cast<int>(std::floor(m.f + 0.5));
  return p;
}

std::shared_ptr<const GlyphMask> GlyphMasks::mask(std::uint64_t font, std::uint32_t glyph, const content::Matrix& m,
                                                  int phase, const interp::Path& outline) {
  const Key key{font, glyph, phase, {m.a, m.b, m.c, m.d}};
  if (const auto found = masks_.find(key); found != masks_.end()) return found->second;
  if (bytes_ > max_bytes_) {
    masks_.clear();
    bytes_ = 0;
  }
  auto out = std::make_shared<GlyphMask>();
  const content::Matrix placed{m.a, m.b, m.c, m.d, phase / 3.0, 0};
  const std::optional<cos::Rect> box = outline.bounds();
  if (box) {
    const cos::Rect device = placed.transform_rect(*box);
    const int x0 = static_cast<int>(std::floor(device.x0)) - 1;
    const int y0 = static_cast<int>(std::floor(device.y0)) - 1;
    const int x1 = static_cast<int>(std::ceil(device.x1)) + 1;
    const int y1 = static_cast<int>(std::ceil(device.y1)) + 1;
    if (x1 > x0 && y1 > y0) {
      cairo_surface_t* surface = detail::cairo().cairo_image_surface_create(CAIRO_FORMAT_A8, x1 - x0, y1 - y0);
      out->surface = share(surface);
      out->pattern.reset(detail::cairo().cairo_pattern_create_for_surface(surface));
      CairoContext cr(detail::cairo().cairo_create(surface));
      detail::cairo().cairo_new_path(cr.get());
      append_fill_path(cr.get(), outline, placed.multiply(content::Matrix::translate(-x0, -y0)), x1 - x0, y1 - y0);
      detail::cairo().cairo_set_fill_rule(cr.get(), CAIRO_FILL_RULE_WINDING);
      detail::cairo().cairo_fill(cr.get());
      detail::cairo().cairo_surface_flush(surface);
      out->coverage = detail::cairo().cairo_image_surface_get_data(surface);
      out->width = x1 - x0;
      out->height = y1 - y0;
      out->stride = detail::cairo().cairo_image_surface_get_stride(surface);
      out->x = x0;
      out->y = y0;
      bytes_ += static_cast<std::size_t>(detail::cairo().cairo_image_surface_get_stride(surface)) *
                static_cast<std::size_t>(y1 - y0);
    }
  }
  masks_.emplace(key, out);
  return out;
}

}  // namespace vl::quenby::detail
