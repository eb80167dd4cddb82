// Turns OpenJPEG's decoded components (32-bit values of any precision,
// signed or not, possibly sub-sampled) into interleaved 8-bit samples.
#pragma once

#include <openjpeg.h>

#include <cstdint>
#include <vector>

#include "base/bytes.hpp"

namespace vl::imaging::detail {

// The components at `indices`, interleaved, width × height pixels: each
// sampled at the nearest position of its own grid and scaled to 8 bits
// (values of fewer bits kept as they are when keep_small_values). `out`
// must hold width × height × indices.size() bytes.
void interleave_components(const opj_image_t& image, const std::vector<std::uint32_t>& indices, std::uint32_t width,
                           std::uint32_t height, bool keep_small_values, std::uint8_t* out);

// sYCC (Y, Cb, Cr with centred chroma) to RGB, in place, three bytes a pixel.
void sycc_to_rgb(std::uint8_t* pixels, std::size_t count);

}  // namespace vl::imaging::detail
