// The image decoding path as the interpreter will take it: DCT, JPX or
// JBIG2 data (the first byte chooses, the second gives the decode hint),
// then resampling of the samples to a size the next bytes choose. Never a
// crash, and every buffer handed back has the size its numbers say.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "imaging/dct.hpp"
#include "imaging/jbig2.hpp"
#include "imaging/jpx.hpp"
#include "imaging/resample.hpp"

namespace vl::imaging {

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// Smaller than a renderer's: more inputs a second reach the same paths.
Limits fuzz_limits() {
  Limits limits;
  limits.max_pixels = 1 << 20;
  limits.max_codec_memory = 256 << 20;
  limits.max_jpeg_scans = 100;
  limits.max_jbig2_allocated = 8 << 20;
  return limits;
}

void check(const SampleImage& image) {
  require(image.samples.size() == std::size_t{image.width} * image.height * image.components);
}

// Resamples to (width, height) scaled by the factors in eighths (1..16).
void resample_to(const SampleImage& image, std::uint8_t factors, const Limits& limits) {
  if (image.components != 1 && image.components != 3 && image.components != 4) return;
  const std::uint32_t tw = std::max<std::uint32_t>(1, image.width * (1 + (factors & 15)) / 8);
  const std::uint32_t th = std::max<std::uint32_t>(1, image.height * (1 + (factors >> 4)) / 8);
  const ResampleSize size{image.width, image.height, tw, th, static_cast<PixelLayout>(image.components)};
  const auto out = resample(image.samples, size, limits);
  if (out) require(out.value().size() == std::size_t{tw} * th * image.components);
}

}  // namespace

// Layout: codec (0 DCT, 1 JPX, 2 JBIG2), hint (in steps of 8 or 4 device
// pixels on both axes, 0 for full resolution), resampling factors, then
// the data. For JBIG2 the two middle bytes are where the data splits into
// globals and page instead.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const Limits limits = fuzz_limits();
  const std::uint8_t codec = data[0] % 3;
  const std::uint8_t hint = data[1];
  const std::uint8_t factors = data[2];
  const base::ByteSpan body(data + 3, size - 3);
  if (codec == 0) {
    DctParams params;
    if (hint & 0x80) params.color_transform = hint & 1;
    const std::uint32_t side = (hint & 0x7Fu) * 8;
    params.hint = {side, side};
    const auto decoded = decode_dct(body, params, limits);
    if (!decoded) return 0;
    check(decoded.value().image);
    require(decoded.value().image.width <= decoded.value().full_width);
    resample_to(decoded.value().image, factors, limits);
  } else if (codec == 1) {
    JpxParams params;
    params.hint = {std::uint32_t{hint} * 4, std::uint32_t{hint} * 4};
    params.indexed = (factors & 1) != 0;
    const auto decoded = decode_jpx(body, params, limits);
    if (!decoded) return 0;
    const JpxImage& d = decoded.value();
    check(d.image);
    if (d.alpha) require(d.alpha->size() == std::size_t{d.image.width} * d.image.height);
    resample_to(d.image, factors, limits);
  } else {
    const std::size_t split = std::min<std::size_t>(body.size(), std::size_t{hint} << 8 | factors);
    const auto decoded = decode_jbig2(body.subspan(split), body.first(split), limits);
    if (!decoded) return 0;
    const BilevelImage& image = decoded.value().image;
    require(image.rows.size() == image.stride() * image.height);
    require(std::uint64_t{image.width} * image.height <= limits.max_pixels);
  }
  return 0;
}

}  // namespace vl::imaging
