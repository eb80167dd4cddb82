// Image samples made into what devices draw: one byte a sample, then sRGB
// pixels through the image's colour space and /Decode, the coverage of a
// stencil mask, or the opacity of a colour-key mask.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/bytes.hpp"
#include "colour/colour_space.hpp"
#include "image/image_samples.hpp"
#include "interp/image.hpp"

namespace vl::interp::detail {

// One byte a sample, components of a pixel together.
struct SampleLevels {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t components = 1;
  // The value the largest sample has: 2^bits − 1 for up to 8 bits; 255 for
  // 16 bits, which keep their high byte.
  int max_level = 255;
  base::ByteVec bytes;
};

// The samples one byte each (8-bit samples are moved, not copied); none
// when the memory cannot be had.
std::optional<SampleLevels> unpack_levels(ImageSamples&& samples);

// /Decode as pairs per component: the given array when it has two numbers
// per component, else the default (each component's range; 0 to the
// largest sample for Indexed).
std::vector<double> decode_pairs(std::span<const double> given, const ColourSpace& space, std::uint32_t components,
                                 int max_level);

// sRGB pixels (Gray when every colour the image can have is a grey); none
// when the memory cannot be had. decode holds two numbers per component.
// A gray result reuses the levels' buffer.
std::optional<ImagePixels> levels_to_srgb(SampleLevels&& levels, const ColourSpace& space,
                                          std::span<const double> decode);

// A stencil mask's coverage: 255 where the mask paints (a sample that
// decodes to 0), 0 elsewhere; none for samples of more than one component.
// One-bit samples come boxed down to size when it is smaller than theirs
// on an axis and larger on neither (a size of 0 keeps their own).
std::optional<ImagePixels> samples_to_coverage(ImageSamples&& samples, std::span<const double> decode,
                                               const ImageHint& size = {});

// A soft mask's opacity: its gray levels through its /Decode; none for
// samples of more than one component.
std::optional<ImagePixels> samples_to_alpha(ImageSamples&& samples, std::span<const double> decode);

// The opacity of a colour-key mask: 0 where every component of the raw
// sample lies within its [min, max] pair, 255 elsewhere.
std::optional<base::ByteVec> colour_key_alpha(const ImageSamples& samples, std::span<const double> ranges);

}  // namespace vl::interp::detail
