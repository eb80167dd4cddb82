/*
 * Turns held image pixels into cairo image surfaces, either one to one through pack_surface and
 * pack_mask or downsampled through a plan. For the latter, resample_target settles the size,
 * plan_resample builds the plan, and resample_rows pulls source rows through it and packs each
 * filtered row straight into the new surface. Surfaces are written through their raw data pointer,
 * so each writer marks its surface dirty before handing it over. Failure comes back as an empty
 * optional, a null surface or a ResampleOutcome. box_glyph_bitmap stands apart: it averages a
 * glyph bitmap in plain memory without cairo.
 */
#include "image_raster.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>

#include "base/fallible.hpp"
#include "base/parallel_chunks.hpp"
#include "imaging/resample.hpp"
#include "quenby/limits.hpp"

namespace vl::quenby::detail {

namespace {

// A resampled image's rows shared out among threads: each band reads the
// few source rows above and below it again, which under this size costs
// more than it gains.
constexpr std::size_t kRowsABand = 64;
// Bands of a strip: one for each of the up to eight threads that may help.
constexpr std::size_t kBandsAStrip = 8;

std::uint32_t side_for(std::uint32_t size, double scale) {
  const double v = std::ceil(static_cast<double>(size) * scale);
  // Written as a negation so that NaN, for which every comparison is false, also ends up as 1.
  if (!(v >= 1)) return 1;
  // The cap is applied while the value is still a double, as converting one too large for 32 bits
  // would be undefined.
  return static_cast<std::uint32_t>(std::min<double>(v, kMaxResampledSide));
}

// Premultiplied, rounded: (c × a + 127) / 255.
inline std::uint32_t times_alpha(std::uint32_t c, std::uint32_t a) {
  // Divides by 255 without a division. For c = 200 and a = 128, t is 25728 and the result (25728 +
  // 100) >> 8 = 100; 255 times 255 gives back exactly 255.
  const std::uint32_t t = c * a + 128;
  return (t + (t >> 8)) >> 8;
}

// One surface row as native 32-bit words from pixels of `channels` bytes:
// gray or RGB, opaque unless an opacity row is given; or RGBA already
// premultiplied.
void pack_words(const std::uint8_t* src, std::uint32_t channels, const std::uint8_t* alpha, std::uint32_t width,
                std::uint32_t* out) {
  const auto rgb = [src, channels](std::uint32_t x) {
    const std::uint8_t* c = src + std::size_t{x} * channels;
    return channels == 1 ? std::array<std::uint32_t, 3>{c[0], c[0], c[0]}
                         : std::array<std::uint32_t, 3>{c[0], c[1], c[2]};
  };
  if (channels == 4) {
    for (std::uint32_t x = 0; x < width; ++x, src += 4) {
      // The word is built by shifts, so its value is alpha, red, green, blue from the top on
      // either byte order. Colour is not multiplied here, since it already was.
      out[x] = std::uint32_t{src[3]} << 24 | std::uint32_t{src[0]} << 16 | std::uint32_t{src[1]} << 8 | src[2];
    }
  } else if (alpha) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint32_t a = alpha[x];
      const auto [r, g, b] = rgb(x);
      // cairo's ARGB32 holds premultiplied colour: gray 200 at opacity 128 becomes 0x80646464.
      out[x] = a << 24 | times_alpha(r, a) << 16 | times_alpha(g, a) << 8 | times_alpha(b, a);
    }
  } else {
    for (std::uint32_t x = 0; x < width; ++x) {
      const auto [r, g, b] = rgb(x);
      // The full top byte makes the pixel opaque in ARGB32, which a border brings about, and is
      // ignored in RGB24, so one word serves both formats.
      out[x] = 0xff000000u | r << 16 | g << 8 | b;
    }
  }
}

// A fresh (cleared) image surface, or none.
Surface blank_surface(cairo_format_t format, std::uint32_t width, std::uint32_t height) {
  Surface surface(
      detail::cairo().cairo_image_surface_create(format, static_cast<int>(width), static_cast<int>(height)));
  // cairo reports a failed creation through a surface in an error state, not a null pointer, so
  // the status has to be asked.
  if (detail::cairo().cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  if (!detail::cairo().cairo_image_surface_get_data(surface.get())) return nullptr;
  return surface;
}

cairo_format_t colour_format(const HeldPixels& pixels, int border) {
  // A border needs transparent pixels, which RGB24 cannot express, so even an opaque image takes
  // ARGB32 when it has one.
  return pixels.alpha.empty() && border == 0 ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
}

std::uint8_t* row_of(const Surface& surface, std::uint32_t y) {
  // The stride is cairo's own and may be wider than the pixels. Widening y first keeps the offset
  // of a far row from overflowing an int.
  return detail::cairo().cairo_image_surface_get_data(surface.get()) +
         static_cast<std::ptrdiff_t>(y) * detail::cairo().cairo_image_surface_get_stride(surface.get());
}

// The source pixels [first, last) that pixel i of size pixels takes from
// source ones, size at most source: whole pixels, by where each starts.
std::pair<std::uint64_t, std::uint64_t> whole_source_span(std::uint64_t i, std::uint64_t size, std::uint64_t source) {
  // Each span ends where the next begins, so every source pixel falls in exactly one: 10 pixels
  // onto 3 give [0, 3), [3, 6) and [6, 10). With size above source some spans would be empty, and
  // box_glyph_bitmap divides by their pixel count.
  const std::uint64_t first = i * source / size;
  return {first, (i + 1) * source / size};
}

}  // namespace

std::optional<std::size_t> image_buffer_len(std::uint64_t width, std::uint64_t height, std::uint64_t channels) {
  if (width == 0 || height == 0 || (channels != 1 && channels != 3 && channels != 4)) return std::nullopt;
  // Each side is held to the budget before the two are multiplied, so that huge sides cannot wrap
  // the product round to a small number.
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
  // One shrinking axis takes the other along even if that one grows: 100 × 50 at scales 0.5 and 2
  // becomes 50 × 100.
  if (sx < 1 || sy < 1) return {side_for(width, sx), side_for(height, sy)};
  return {width, height};
}

ResampleOutcome plan_resample(const HeldPixels& pixels, std::uint32_t width, std::uint32_t height,
                              std::optional<imaging::Resampler>& plan) {
  imaging::ResampleSize size;
  size.source_width = pixels.width;
  size.source_height = pixels.height;
  size.target_width = width;
  size.target_height = height;
  // Without opacity the channel count itself is cast to the layout, so the enumerators for gray
  // and RGB have to keep the values 1 and 3.
  size.layout = !pixels.alpha.empty() ? imaging::PixelLayout::Rgba : static_cast<imaging::PixelLayout>(pixels.channels);
  imaging::Limits limits;
  limits.max_pixels = kImagePixelBudget;
  auto planned = imaging::Resampler::plan(size, limits);
  if (!planned) {
    return planned.error().kind == imaging::ImageError::Kind::OverLimit ? ResampleOutcome::OverLimit
                                                                        : ResampleOutcome::Failed;
  }
  // The caller's plan is set only on success; the earlier returns leave it as it was.
  plan.emplace(std::move(planned).value());
  return ResampleOutcome::Done;
}

ResampleOutcome resample_rows(const HeldPixels& pixels, const imaging::Resampler& plan, imaging::TargetRows rows,
                              int border, bool as_mask, Surface& surface) {
  const bool with_alpha = !pixels.alpha.empty();
  const std::uint32_t width = plan.size().target_width;
  const std::uint32_t first = rows.first;
  // Clamping the end lets a caller ask for more rows than the target has; a range left empty
  // counts as Failed.
  const std::uint32_t end = std::min(rows.end, plan.size().target_height);
  if (first >= end) return ResampleOutcome::Failed;
  // The border is added on all four sides of whatever rows are asked for, so a strip gets its own
  // above and below. A mask gets none.
  const auto side = static_cast<std::uint32_t>(border) * 2;
  Surface out = as_mask ? blank_surface(CAIRO_FORMAT_A8, width, end - first)
                        : blank_surface(colour_format(pixels, border), width + side, end - first + side);
  if (!out) return ResampleOutcome::Failed;
  const std::size_t colour_row = std::size_t{pixels.width} * pixels.channels;
  // Colour and opacity meet a row at a time, filtered as one.
  const auto source = [&](std::uint32_t y, std::uint8_t* slot) -> const std::uint8_t* {
    const std::uint8_t* colour = pixels.view.data() + y * colour_row;
    // Without opacity the filter reads the held pixels in place and the slot stays unused.
    if (!with_alpha) return colour;
    const std::uint8_t* alpha = pixels.alpha.data() + std::size_t{y} * pixels.width;
    // A step of 0 reads the single gray byte three times, giving gray with opacity the same
    // four-byte form as RGB.
    const std::size_t step = pixels.channels == 3 ? 1 : 0;
    for (std::uint32_t x = 0; x < pixels.width; ++x, colour += pixels.channels, slot += 4) {
      slot[0] = colour[0];
      slot[1] = colour[step];
      slot[2] = colour[2 * step];
      slot[3] = alpha[x];
    }
    // The loop has moved slot past the row's end, so its start is found by stepping back.
    return slot - std::size_t{pixels.width} * 4;
  };
  const auto sink = [&](std::uint32_t j, std::uint8_t* row) {
    // The plan numbers rows from the top of the whole target, the surface from the first row asked
    // for. Each target row has a surface row of its own, so bands write without a lock.
    const std::uint32_t y = j - first;
    if (as_mask) {
      // Copies one byte a pixel, which holds only for one-channel pixels without opacity.
      std::memcpy(row_of(out, y), row, width);
    } else {
      auto* words = reinterpret_cast<std::uint32_t*>(row_of(out, y + static_cast<std::uint32_t>(border))) + border;
      pack_words(row, with_alpha ? 4 : pixels.channels, nullptr, width, words);
    }
  };
  // Bands of rows that other threads may take, each with its own scratch.
  std::atomic<bool> failed{false};
  base::for_each_range_helped(end - first, kRowsABand, [&](std::size_t band_first, std::size_t band_end) {
    base::ByteVec scratch;
    // Bands count from 0 within the rows asked for: with first at 512, band 64 to 128 is target
    // rows 576 to 640.
    const imaging::TargetRows band{first + static_cast<std::uint32_t>(band_first),
                                   first + static_cast<std::uint32_t>(band_end)};
    if (!base::try_resize(scratch, plan.scratch_size()) || !plan.run_rows(source, sink, scratch, band)) {
      // A failed band does not stop the others; the flag is read once, after they have run, and
      // the half-filled surface is then dropped.
      failed.store(true, std::memory_order_relaxed);
    }
  });
  if (failed.load(std::memory_order_relaxed)) return ResampleOutcome::Failed;
  detail::cairo().cairo_surface_mark_dirty(out.get());
  // Handed over only when every band succeeded, so a failure leaves the caller's surface
  // untouched.
  surface = std::move(out);
  return ResampleOutcome::Done;
}

// cairo rounds where a strip samples its pixels by where the strip lies:
// the height is fixed, so that the picture is the same whatever the
// number of cores.
std::uint32_t strip_rows() { return static_cast<std::uint32_t>(kRowsABand * kBandsAStrip); }

ResampleOutcome resample_surface(const HeldPixels& pixels, std::uint32_t width, std::uint32_t height, int border,
                                 bool as_mask, Surface& surface) {
  std::optional<imaging::Resampler> plan;
  const ResampleOutcome planned = plan_resample(pixels, width, height, plan);
  if (planned != ResampleOutcome::Done) return planned;
  return resample_rows(pixels, *plan, {}, border, as_mask, surface);
}

Surface pack_surface(const HeldPixels& pixels, int border) {
  const auto side = static_cast<std::uint32_t>(border) * 2;
  Surface surface = blank_surface(colour_format(pixels, border), pixels.width + side, pixels.height + side);
  if (!surface) return nullptr;
  // A fresh image surface is cleared already: the border stays transparent.
  const std::size_t colour_row = std::size_t{pixels.width} * pixels.channels;
  for (std::uint32_t y = 0; y < pixels.height; ++y) {
    // Skips border rows down and border pixels across; the pointer counts in 32-bit words, one a
    // pixel.
    auto* words = reinterpret_cast<std::uint32_t*>(row_of(surface, y + static_cast<std::uint32_t>(border))) + border;
    const std::uint8_t* alpha = pixels.alpha.empty() ? nullptr : pixels.alpha.data() + std::size_t{y} * pixels.width;
    pack_words(pixels.view.data() + y * colour_row, pixels.channels, alpha, pixels.width, words);
  }
  detail::cairo().cairo_surface_mark_dirty(surface.get());
  return surface;
}

interp::ImagePixels box_glyph_bitmap(const interp::ImagePixels& bits, std::uint32_t width, std::uint32_t height) {
  interp::ImagePixels out;
  out.width = width;
  out.height = height;
  out.interpolate = bits.interpolate;
  // The scale grows as the pixel count shrinks, so the glyph keeps its extent: 30 pixels at scale
  // 1 boxed to 10 get scale 3.
  out.x_scale = bits.x_scale * static_cast<float>(bits.width) / static_cast<float>(width);
  out.y_scale = bits.y_scale * static_cast<float>(bits.height) / static_cast<float>(height);
  out.bytes.resize(std::size_t{width} * height);
  // Sums of each row's bits over the columns' spans, then of the rows over
  // each row's span.
  std::vector<std::uint32_t> sums(std::size_t{width} * bits.height);
  // Summing across first means each source pixel is read once, and the second pass adds up ready
  // sums instead of whole boxes.
  for (std::uint32_t y = 0; y < bits.height; ++y) {
    const std::uint8_t* row = bits.bytes.data() + std::size_t{y} * bits.width;
    for (std::uint32_t x = 0; x < width; ++x) {
      const auto [first, last] = whole_source_span(x, width, bits.width);
      std::uint32_t sum = 0;
      for (std::uint64_t i = first; i < last; ++i) sum += row[i];
      sums[std::size_t{y} * width + x] = sum;
    }
  }
  for (std::uint32_t y = 0; y < height; ++y) {
    const auto [first, last] = whole_source_span(y, height, bits.height);
    for (std::uint32_t x = 0; x < width; ++x) {
      const auto [x_first, x_last] = whole_source_span(x, width, bits.width);
      std::uint64_t sum = 0;
      for (std::uint64_t i = first; i < last; ++i) sum += sums[i * width + x];
      const std::uint64_t n = (last - first) * (x_last - x_first);
      // Adding half the count rounds to nearest: 4 set bits of 255 in a 3 × 3 box give (1020 + 4)
      // / 9 = 113. A mean of bytes cannot exceed 255, so the cast loses nothing.
      out.bytes[std::size_t{y} * width + x] = static_cast<std::uint8_t>((sum + n / 2) / n);
    }
  }
  return out;
}

Surface pack_mask(const HeldPixels& pixels) {
  Surface surface = blank_surface(CAIRO_FORMAT_A8, pixels.width, pixels.height);
  if (!surface) return nullptr;
  for (std::uint32_t y = 0; y < pixels.height; ++y) {
    // Copied row by row because the held rows are tightly packed while cairo may pad its own.
    std::memcpy(row_of(surface, y), pixels.view.data() + std::size_t{y} * pixels.width, pixels.width);
  }
  detail::cairo().cairo_surface_mark_dirty(surface.get());
  return surface;
}

}  // namespace vl::quenby::detail
