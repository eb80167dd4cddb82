/*
 * Resizes grey, RGB and RGBA images, filtering down the columns first and then along each row.
 * Planning checks a size pair against the limits and builds one filter table per axis; running
 * then works through target rows in order and changes nothing in the plan. Source rows are pulled
 * through a callback into a ring just large enough for one target row's filter, combined into one
 * source-wide row, narrowed or widened to the target width and handed to a second callback. The
 * working memory is one buffer from the caller, carved up by the same layout code that computed
 * its size.
 */
#include "imaging/resample.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "base/fallible.hpp"
#include "detail/no_throw.hpp"
#include "resample/filter_axis.hpp"
#include "resample/resample_passes.hpp"

namespace vl::imaging {

namespace {

constexpr const char* kCodec = "resample";

// The enum's numeric value is the channel count. plan() turns away values other than 1, 3 and 4,
// which matters because horizontal_row treats whatever is not 1 or 3 as four channels.
std::uint32_t channels_of(PixelLayout layout) { return static_cast<std::uint32_t>(layout); }

// Checked a × b + c.
std::optional<std::uint64_t> multiply_add(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  // Dividing first keeps the test itself from wrapping, and b == 0 is let through before it could
  // become a divisor.
  if (b != 0 && a > (std::numeric_limits<std::uint64_t>::max() - c) / b) return std::nullopt;
  return a * b + c;
}

// The ring of source rows holds as many as one target row reads.
std::uint32_t ring_rows(const ResampleSize& size) {
  // An unchanged height reads one source row per target row. Otherwise 100 rows to 50 needs 9
  // (support 4 either side, 8 rows, plus one), and 100 to 300 needs 5.
  if (size.source_height == size.target_height) return 1;
  return std::min(size.source_height, detail::max_taps(size.source_height, size.target_height));
}

// The scratch, in order: the ring's row pointers and the current target
// row's (8-byte aligned at the start), the 16-bit row between the passes
// when the width changes, the ring's own rows, one target row.
struct ScratchLayout {
  std::uint64_t pointers = 0;
  std::uint64_t intermediate = 0;
  std::uint64_t ring = 0;
  std::uint64_t target_row = 0;

  std::uint64_t total() const { return pointers + intermediate + ring + target_row; }
};

// For RGBA 100 × 100 to 50 × 50 with 9 ring rows: pointers 2 × 9 × 8 = 144 bytes, intermediate 100
// × 4 × 2 = 800, ring 9 × 400 = 3600, target row 200, in total 4744 where pointers take 8 bytes.
// Only the ring multiplies two image dimensions, so only it needs the checked product.
std::optional<ScratchLayout> layout_of(const ResampleSize& size) {
  const std::uint64_t channels = channels_of(size.layout);
  const std::uint64_t rows = ring_rows(size);
  ScratchLayout layout;
  layout.pointers = 2 * rows * sizeof(const std::uint8_t*);
  if (size.source_width != size.target_width)
    layout.intermediate = std::uint64_t{size.source_width} * channels * sizeof(std::int16_t);
  const auto ring = multiply_add(rows, std::uint64_t{size.source_width} * channels, 0);
  if (!ring) return std::nullopt;
  layout.ring = *ring;
  layout.target_row = std::uint64_t{size.target_width} * channels;
  return layout;
}

}  // namespace

std::optional<std::size_t> Resampler::scratch_size(const ResampleSize& size) {
  if (size.source_width == 0 || size.source_height == 0 || size.target_width == 0 || size.target_height == 0)
    return std::nullopt;
  if (size.source_width == size.target_width && size.source_height == size.target_height) return 0;
  const auto layout = layout_of(size);
  // The other three parts are each far below 2^63, so capping the ring at half the range keeps
  // total() from wrapping before it is compared.
  if (!layout || layout->ring > std::numeric_limits<std::uint64_t>::max() / 2 ||
      layout->total() > std::numeric_limits<std::size_t>::max())
    return std::nullopt;
  return static_cast<std::size_t>(layout->total());
}

std::size_t Resampler::target_size() const {
  return std::size_t{size_.target_width} * size_.target_height * channels_of(size_.layout);
}

base::Result<Resampler, ImageError> Resampler::plan(const ResampleSize& size, const Limits& limits) {
  const std::uint32_t channels = channels_of(size.layout);
  if (channels != 1 && channels != 3 && channels != 4)
    return base::err(ImageError::unsupported(kCodec, "a pixel layout other than grey, RGB and RGBA"));
  if (!buffer_size(size.source_width, size.source_height, channels, limits))
    return base::err(ImageError::over_limit(kCodec, "the source is empty or over the pixel budget"));
  if (size.source_width > limits.max_resample_source_side || size.source_height > limits.max_resample_source_side)
    return base::err(ImageError::over_limit(kCodec, "the source is too wide or too tall to resample"));
  if (!buffer_size(size.target_width, size.target_height, channels, limits))
    return base::err(ImageError::over_limit(kCodec, "the target is empty or over the pixel budget"));

  const auto horizontal = detail::axis_table_bytes(size.source_width, size.target_width);
  const auto vertical = detail::axis_table_bytes(size.source_height, size.target_height);
  // The limit is compared with the bytes of both tables together: 100 to 50 takes 50 × (8 + 9 × 2)
  // = 1300 for one axis. This comes before build_axis, so an oversized table is refused without
  // being allocated.
  if (!horizontal || !vertical || *horizontal + *vertical > limits.max_filter_weights)
    return base::err(ImageError::over_limit(kCodec, "the filter tables would exceed their limit"));
  const auto scratch = scratch_size(size);
  if (!scratch || *scratch > limits.max_resample_scratch)
    return base::err(ImageError::over_limit(kCodec, "the working memory would exceed its limit"));

  Resampler plan;
  plan.size_ = size;
  plan.scratch_ = *scratch;
  if (!detail::build_axis(size.source_width, size.target_width, plan.horizontal_) ||
      !detail::build_axis(size.source_height, size.target_height, plan.vertical_))
    return base::err(ImageError::out_of_memory(kCodec));
  return plan;
}

base::Status<ImageError> Resampler::run(base::ByteSpan source, std::span<std::uint8_t> target,
                                        std::span<std::uint8_t> scratch) const {
  const std::size_t channels = channels_of(size_.layout);
  const std::size_t source_row = std::size_t{size_.source_width} * channels;
  const std::size_t target_row = std::size_t{size_.target_width} * channels;
  if (source.size() < source_row * size_.source_height || target.size() < target_size() || scratch.size() < scratch_)
    return base::err(ImageError::corrupt(kCodec, "a buffer is smaller than the sizes need"));
  // A plain copy needs no scratch and, for RGBA, skips premultiplying, which would turn the colour
  // of fully transparent pixels to 0.
  if (horizontal_.identity() && vertical_.identity()) {
    std::memcpy(target.data(), source.data(), target_size());
    return base::ok_status<ImageError>();
  }
  const bool four = size_.layout == PixelLayout::Rgba;
  // Source rows are lent straight from the caller's buffer, so the ring buffer offered as second
  // argument goes unused here.
  return run_rows([&](std::uint32_t y, std::uint8_t*) { return source.data() + y * source_row; },
                  [&](std::uint32_t j, std::uint8_t* row) {
                    std::uint8_t* out = target.data() + j * target_row;
                    if (four) {
                      detail::unpremultiply_row(row, size_.target_width, out);
                    } else {
                      std::memcpy(out, row, target_row);
                    }
                  },
                  scratch);
}

base::Status<ImageError> Resampler::run_io(const detail::RowIo& io, std::span<std::uint8_t> scratch,
                                           TargetRows target_rows) const {
  if (horizontal_.identity() && vertical_.identity())
    return base::err(ImageError::unsupported(kCodec, "rows of an image whose size does not change"));
  if (scratch.size() < scratch_)
    return base::err(ImageError::corrupt(kCodec, "a buffer is smaller than the sizes need"));
  // The pointer arrays sit at the very start. They fill a multiple of the pointer size, so the
  // 16-bit row after them is aligned too.
  if (reinterpret_cast<std::uintptr_t>(scratch.data()) % alignof(const std::uint8_t*) != 0)
    return base::err(ImageError::corrupt(kCodec, "the scratch buffer is not aligned to 8 bytes"));
  const std::size_t channels = channels_of(size_.layout);
  const std::size_t source_row = std::size_t{size_.source_width} * channels;
  // Dereferenced without a test because plan() already failed for sizes that have no layout.
  const ScratchLayout layout = *layout_of(size_);
  const std::uint32_t ring_size = ring_rows(size_);
  std::uint8_t* at = scratch.data();
  auto* ring_pointers = reinterpret_cast<const std::uint8_t**>(at);
  // Two arrays of ring_size pointers: ring_pointers is indexed by slot, rows lists the same rows
  // in filter order.
  const std::uint8_t** rows = ring_pointers + ring_size;
  at += layout.pointers;
  auto* intermediate = reinterpret_cast<std::int16_t*>(at);
  at += layout.intermediate;
  std::uint8_t* ring = at;
  at += layout.ring;
  std::uint8_t* out = at;

  const std::uint32_t end = std::min(target_rows.end, size_.target_height);
  // An empty range succeeds without calling either callback, and leaving here keeps the table
  // lookup below within the target height.
  if (target_rows.first >= end) return base::ok_status<ImageError>();
  // Source rows asked for so far: none before the first the rows read
  // (target rows read ever later source rows).
  std::uint32_t prepared = vertical_.identity() ? target_rows.first : vertical_.first[target_rows.first];
  // Weight 1.0 in 2.14 fixed point, so an unchanged height still goes through vertical_row: byte
  // 200 becomes (200 × 16384 + 128) >> 8 = 12800, which is 200 with 6 fraction bits.
  const std::int16_t kOne[] = {std::int16_t{1} << detail::kWeightBits};
  for (std::uint32_t j = target_rows.first; j < end; ++j) {
    const std::uint32_t first = vertical_.identity() ? j : vertical_.first[j];
    const std::uint32_t count = vertical_.identity() ? 1 : vertical_.count[j];
    const std::int16_t* weights =
        vertical_.identity() ? kOne : vertical_.weights.data() + std::size_t{j} * vertical_.taps;
    // Each source row is fetched once, in rising order. With 100 rows to 50, target row 10 reads
    // 17 to 24 and row 11 reads 19 to 26, so only 25 and 26 are fetched; they take slots 7 and 8
    // from rows 16 and 17, no longer needed. As count never exceeds ring_size, a row still in use
    // is not overwritten.
    for (; prepared < first + count; ++prepared) {
      const std::uint32_t slot = prepared % ring_size;
      std::uint8_t* own = ring + std::size_t{slot} * source_row;
      const std::uint8_t* row = io.source(io.source_context, prepared, own);
      // Four channels are filtered premultiplied, in the ring.
      if (size_.layout == PixelLayout::Rgba) {
        detail::premultiply_row(row, size_.source_width, own);
        row = own;
      }
      // This may point outside the ring, so a row lent by io.source must stay valid until its slot
      // is reused.
      ring_pointers[slot] = row;
    }
    // Weights run from the first source row on, but the slots wrap: rows 17 to 24 in a ring of 9
    // lie in slots 8, 0, 1 and so on to 6.
    for (std::uint32_t k = 0; k < count; ++k) rows[k] = ring_pointers[(first + k) % ring_size];
    if (horizontal_.identity()) {
      detail::vertical_row(rows, weights, count, source_row, out);
    } else {
      detail::vertical_row(rows, weights, count, source_row, intermediate);
      detail::horizontal_row(intermediate, source_row, horizontal_, static_cast<int>(channels), out);
    }
    // Without this, colour 130 over alpha 100 would unpremultiply to 332 and wrap to 76 as a byte.
    if (size_.layout == PixelLayout::Rgba) detail::clamp_to_alpha_row(out, size_.target_width);
    // RGBA reaches the sink still premultiplied, and out is overwritten by the next target row, so
    // the sink must use or copy it before returning.
    io.sink(io.sink_context, j, out);
  }
  return base::ok_status<ImageError>();
}

base::Result<base::ByteVec, ImageError> resample(base::ByteSpan source, const ResampleSize& size,
                                                 const Limits& limits) {
  return detail::without_exceptions(kCodec, [&]() -> base::Result<base::ByteVec, ImageError> {
    VL_TRY(const Resampler plan, Resampler::plan(size, limits));
    base::ByteVec target;
    base::ByteVec scratch;
    if (!base::try_resize(target, plan.target_size()) || !base::try_resize(scratch, plan.scratch_size()))
      return base::err(ImageError::out_of_memory(kCodec));
    VL_CHECK(plan.run(source, target, scratch));
    return target;
  });
}

}  // namespace vl::imaging
