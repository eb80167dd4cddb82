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

std::uint32_t channels_of(PixelLayout layout) { return static_cast<std::uint32_t>(layout); }

// Checked a × b + c.
std::optional<std::uint64_t> multiply_add(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  if (b != 0 && a > (std::numeric_limits<std::uint64_t>::max() - c) / b) return std::nullopt;
  return a * b + c;
}

// Four-channel sources are premultiplied a row at a time into a ring of as
// many rows as one target row reads.
std::uint32_t ring_rows(const ResampleSize& size) {
  if (size.layout != PixelLayout::Rgba) return 0;
  if (size.source_height == size.target_height) return 1;
  return std::min(size.source_height, detail::max_taps(size.source_height, size.target_height));
}

// Bytes of the 16-bit row between the passes, when both sides change.
std::uint64_t intermediate_bytes(const ResampleSize& size) {
  const bool both = size.source_width != size.target_width && size.source_height != size.target_height;
  return both ? std::uint64_t{size.source_width} * channels_of(size.layout) * sizeof(std::int16_t) : 0;
}

}  // namespace

std::optional<std::size_t> Resampler::scratch_size(const ResampleSize& size) {
  if (size.source_width == 0 || size.source_height == 0 || size.target_width == 0 || size.target_height == 0)
    return std::nullopt;
  if (size.source_width == size.target_width && size.source_height == size.target_height) return 0;
  const auto ring = multiply_add(ring_rows(size), std::uint64_t{size.source_width} * 4, intermediate_bytes(size));
  if (!ring || *ring > std::numeric_limits<std::size_t>::max()) return std::nullopt;
  return static_cast<std::size_t>(*ring);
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
  const int channels = static_cast<int>(channels_of(size_.layout));
  const std::size_t source_row = std::size_t{size_.source_width} * channels;
  const std::size_t target_row = std::size_t{size_.target_width} * channels;
  if (source.size() < source_row * size_.source_height || target.size() < target_size() || scratch.size() < scratch_)
    return base::err(ImageError::corrupt(kCodec, "a buffer is smaller than the sizes need"));
  if (reinterpret_cast<std::uintptr_t>(scratch.data()) % alignof(std::int16_t) != 0)
    return base::err(ImageError::corrupt(kCodec, "the scratch buffer is not aligned to 16 bits"));
  if (horizontal_.identity() && vertical_.identity()) {
    std::memcpy(target.data(), source.data(), target_size());
    return base::ok_status<ImageError>();
  }

  // The 16-bit row comes first in the scratch, so it is aligned.
  auto* intermediate = reinterpret_cast<std::int16_t*>(scratch.data());
  std::uint8_t* ring = scratch.data() + intermediate_bytes(size_);
  const std::uint32_t ring_size = ring_rows(size_);
  const bool premultiplied = size_.layout == PixelLayout::Rgba;
  std::uint32_t prepared = 0;  // source rows premultiplied into the ring so far

  const std::int16_t kOne[] = {std::int16_t{1} << detail::kWeightBits};
  for (std::uint32_t j = 0; j < size_.target_height; ++j) {
    const std::uint32_t first = vertical_.identity() ? j : vertical_.first[j];
    const std::uint32_t count = vertical_.identity() ? 1 : vertical_.count[j];
    const std::int16_t* weights =
        vertical_.identity() ? kOne : vertical_.weights.data() + std::size_t{j} * vertical_.taps;
    if (premultiplied) {
      for (; prepared < first + count; ++prepared)
        detail::premultiply_row(source.data() + prepared * source_row, size_.source_width,
                                ring + std::size_t{prepared % ring_size} * source_row);
    }
    const auto row = [&](std::uint32_t k) {
      const std::uint32_t r = first + k;
      return premultiplied ? ring + std::size_t{r % ring_size} * source_row : source.data() + r * source_row;
    };
    std::uint8_t* out = target.data() + j * target_row;
    if (horizontal_.identity()) {
      detail::vertical_row(row, weights, count, source_row, out);
    } else if (vertical_.identity()) {
      detail::horizontal_row(row(0), horizontal_, channels, out);
    } else {
      detail::vertical_row(row, weights, count, source_row, intermediate);
      detail::horizontal_row(static_cast<const std::int16_t*>(intermediate), horizontal_, channels, out);
    }
    if (premultiplied) detail::unpremultiply_row(out, size_.target_width);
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
