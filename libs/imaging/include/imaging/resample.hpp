// Resampling 8-bit images with the Catmull-Rom cubic (B = 0, C = 0.5):
// separable, each axis on its own, scaled to the larger of the two sizes so
// that downsampling averages every source pixel. Four-channel data is
// filtered premultiplied by alpha and handed back straight.
//
// Planning and running are apart so that a caller can learn the working
// memory (scratch_size) before anything large is allocated, bring its own
// buffers, and keep one plan for many images of the same size. A plan is
// immutable: one may serve several threads, each with its own buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "imaging/image_error.hpp"
#include "imaging/limits.hpp"

namespace vl::imaging {

enum class PixelLayout : std::uint8_t {
  Gray = 1,  // one byte a pixel
  Rgb = 3,   // three bytes a pixel
  Rgba = 4,  // four bytes a pixel, straight (not premultiplied) alpha last
};

struct ResampleSize {
  std::uint32_t source_width = 0;
  std::uint32_t source_height = 0;
  std::uint32_t target_width = 0;
  std::uint32_t target_height = 0;
  PixelLayout layout = PixelLayout::Rgb;
};

namespace detail {

// The filter tables of one axis (built and read by the resampler only); an
// axis whose size does not change has none.
struct FilterAxis {
  std::uint32_t source = 0;
  std::uint32_t target = 0;
  std::uint32_t taps = 0;             // the most any target pixel uses
  std::vector<std::uint32_t> first;   // per target pixel: its first source pixel
  std::vector<std::uint32_t> count;   // per target pixel: how many it uses
  std::vector<std::int16_t> weights;  // per target pixel, `taps` slots; sum 2^14

  bool identity() const { return source == target; }
};

}  // namespace detail

class Resampler {
 public:
  // Fails when a size is 0, the source is over the pixel budget or wider or
  // taller than limits.max_resample_source_side, the target is over the
  // pixel budget, or the filter tables or the working memory would exceed
  // their limits. The tables are allocated here (fallibly).
  static base::Result<Resampler, ImageError> plan(const ResampleSize& size, const Limits& limits = {});

  // The working memory run() needs for `size`, without planning: 0 when
  // neither side changes; nothing when a count overflows. Never more than
  // the source as premultiplied RGBA (four channels only) plus, when both
  // sides change, a source-wide row of 16-bit samples.
  static std::optional<std::size_t> scratch_size(const ResampleSize& size);

  const ResampleSize& size() const { return size_; }
  std::size_t scratch_size() const { return scratch_; }
  std::size_t target_size() const;  // target width × height × channels

  // source: source width × height × channels bytes, rows top to bottom;
  // target: target_size() bytes; scratch: at least scratch_size() bytes,
  // aligned to 16 bits. Fails only when a buffer is too small or the scratch
  // is misaligned.
  base::Status<ImageError> run(base::ByteSpan source, std::span<std::uint8_t> target,
                               std::span<std::uint8_t> scratch) const;

 private:
  Resampler() = default;

  ResampleSize size_;
  detail::FilterAxis horizontal_;
  detail::FilterAxis vertical_;
  std::size_t scratch_ = 0;
};

// Plans, allocates the target and the scratch (fallibly) and runs.
base::Result<base::ByteVec, ImageError> resample(base::ByteSpan source, const ResampleSize& size,
                                                 const Limits& limits = {});

}  // namespace vl::imaging
