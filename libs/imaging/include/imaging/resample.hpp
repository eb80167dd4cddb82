// Resampling 8-bit images with the Catmull-Rom cubic (B = 0, C = 0.5):
// separable, each axis on its own, scaled to the larger of the two sizes so
// that downsampling averages every source pixel. Four-channel data is
// filtered premultiplied by alpha; run() hands it back straight, run_rows()
// premultiplied.
//
// Planning and running are apart so that a caller can learn the working
// memory (scratch_size) before anything large is allocated, bring its own
// buffers, and keep one plan for many images of the same size. A plan is
// immutable: one may serve several threads, each with its own buffers.
// run_rows takes source rows on demand and hands target rows over as they
// are done, so that a caller whose pixels are kept otherwise (colour and
// opacity apart, a surface's own rows) needs no whole-image copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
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

// The caller's row callbacks behind plain function pointers, so that the
// loop itself is compiled once.
struct RowIo {
  void* source_context = nullptr;
  const std::uint8_t* (*source)(void*, std::uint32_t, std::uint8_t*) = nullptr;
  void* sink_context = nullptr;
  void (*sink)(void*, std::uint32_t, std::uint8_t*) = nullptr;
};

}  // namespace detail

// Target rows [first, end), cut to the target's height.
struct TargetRows {
  std::uint32_t first = 0;
  std::uint32_t end = UINT32_MAX;
};

class Resampler {
 public:
  // Fails when a size is 0, the source is over the pixel budget or wider or
  // taller than limits.max_resample_source_side, the target is over the
  // pixel budget, or the filter tables or the working memory would exceed
  // their limits. The tables are allocated here (fallibly).
  static base::Result<Resampler, ImageError> plan(const ResampleSize& size, const Limits& limits = {});

  // The working memory run() and run_rows() need for `size`, without
  // planning: 0 when neither side changes; nothing when a count overflows.
  // A ring of as many source rows as one target row reads (with two
  // pointers each), a source-wide row of 16-bit samples when the width
  // changes, and one target row.
  static std::optional<std::size_t> scratch_size(const ResampleSize& size);

  const ResampleSize& size() const { return size_; }
  std::size_t scratch_size() const { return scratch_; }
  std::size_t target_size() const;  // target width × height × channels

  // source: source width × height × channels bytes, rows top to bottom;
  // target: target_size() bytes; scratch: at least scratch_size() bytes,
  // aligned to 8 bytes. Fails only when a buffer is too small or the scratch
  // is misaligned.
  base::Status<ImageError> run(base::ByteSpan source, std::span<std::uint8_t> target,
                               std::span<std::uint8_t> scratch) const;

  // source(y, slot) gives source row y (source width × channels bytes,
  // four channels straight): the caller's own row, valid for the whole run,
  // or `slot` filled. Rows are asked for once each, from the top.
  // sink(j, row) takes target row j (target width × channels bytes; four
  // channels premultiplied with colour at most alpha), which it may change;
  // rows come from the top. Only the target rows in `rows` are made, from
  // the first source row they read: runs over rows apart, each with its
  // own scratch, may go on at once and make what one run makes. Fails when
  // the scratch is too small or misaligned, and when no side changes
  // (there is nothing to filter).
  template <typename Source, typename Sink>
  base::Status<ImageError> run_rows(Source&& source, Sink&& sink, std::span<std::uint8_t> scratch,
                                    TargetRows rows = {}) const {
    using S = std::remove_reference_t<Source>;
    using T = std::remove_reference_t<Sink>;
    detail::RowIo io;
    io.source_context = const_cast<void*>(static_cast<const void*>(&source));
    io.source = [](void* c, std::uint32_t y, std::uint8_t* slot) -> const std::uint8_t* {
      return (*static_cast<S*>(c))(y, slot);
    };
    io.sink_context = const_cast<void*>(static_cast<const void*>(&sink));
    io.sink = [](void* c, std::uint32_t j, std::uint8_t* row) { (*static_cast<T*>(c))(j, row); };
    return run_io(io, scratch, rows);
  }

 private:
  Resampler() = default;

  base::Status<ImageError> run_io(const detail::RowIo& io, std::span<std::uint8_t> scratch, TargetRows rows) const;

  ResampleSize size_;
  detail::FilterAxis horizontal_;
  detail::FilterAxis vertical_;
  std::size_t scratch_ = 0;
};

// Plans, allocates the target and the scratch (fallibly) and runs.
base::Result<base::ByteVec, ImageError> resample(base::ByteSpan source, const ResampleSize& size,
                                                 const Limits& limits = {});

}  // namespace vl::imaging
