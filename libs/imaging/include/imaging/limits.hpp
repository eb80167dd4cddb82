// Bounds on what one decode or one resampling may take. Every buffer is
// checked against them before it is allocated, so a crafted header never
// asks for gigabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vl::imaging {

// Largest width × height of any sample buffer a decoder or the resampler
// produces: 2^28 pixels, a 16384 × 16384 image.
inline constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 28;
// Working memory a codec library may take besides the output (progressive
// JPEG coefficients, JPEG 2000 tile data, JBIG2 symbol dictionaries): the
// coefficients of a grey image at the pixel budget need 512 MiB.
inline constexpr std::uint64_t kMaxCodecMemory = std::uint64_t{1} << 30;
// Components of one JPEG 2000 image: PDF colour spaces use at most a
// handful, and each costs a full plane of 32-bit samples in the library.
inline constexpr std::uint32_t kMaxComponents = 32;
// Progressive JPEG scans: a few dozen are normal; thousands of tiny scans
// are a known way to make decoding quadratic.
inline constexpr std::uint32_t kMaxJpegScans = 1000;
// Messages (debugging ones included) jbig2dec may send during one decode:
// on damaged data it can loop for billions of steps reporting each; valid
// pages send a few per segment.
inline constexpr std::uint64_t kMaxJbig2Messages = 1000000;
// Symbol instances of all text regions of one JBIG2 image, its globals'
// included: a dense page of text places tens of thousands; jbig2dec places
// as many as a region asks for, even billions from a few bytes of data
// (a million take it a tenth of a second).
inline constexpr std::uint64_t kMaxJbig2Instances = 1000000;
// Bytes jbig2dec may allocate over one decode, freed ones included: the
// work of decoding a bitmap grows with its size, and a symbol dictionary
// of a few hundred bytes can ask for gigapixels of symbols, decoded for
// minutes inside one segment. A page at the pixel budget needs 32 MiB.
inline constexpr std::uint64_t kMaxJbig2Allocated = std::uint64_t{1} << 30;
// Sources wider or taller than this are never resampled.
inline constexpr std::uint32_t kMaxResampleSourceSide = 1048576;
// Largest filter weight tables of one resampling, both axes together.
inline constexpr std::uint64_t kMaxFilterWeights = 134217728;
// Largest working memory of one resampling (pixel budget × 4 bytes).
inline constexpr std::uint64_t kMaxResampleScratch = std::uint64_t{1} << 30;
// Distinct warning texts kept per decode; repeats are counted, not kept.
inline constexpr std::size_t kMaxWarnings = 16;

struct Limits {
  std::uint64_t max_pixels = kMaxPixels;
  std::uint64_t max_codec_memory = kMaxCodecMemory;
  std::uint32_t max_components = kMaxComponents;
  std::uint32_t max_jpeg_scans = kMaxJpegScans;
  std::uint64_t max_jbig2_messages = kMaxJbig2Messages;
  std::uint64_t max_jbig2_instances = kMaxJbig2Instances;
  std::uint64_t max_jbig2_allocated = kMaxJbig2Allocated;
  std::uint32_t max_resample_source_side = kMaxResampleSourceSide;
  std::uint64_t max_filter_weights = kMaxFilterWeights;
  std::uint64_t max_resample_scratch = kMaxResampleScratch;
};

// width × height × bytes_per_pixel, or nothing when a side is 0, the pixel
// count is over the budget or the byte count overflows.
std::optional<std::size_t> buffer_size(std::uint64_t width, std::uint64_t height, std::uint64_t bytes_per_pixel,
                                       const Limits& limits);

}  // namespace vl::imaging
