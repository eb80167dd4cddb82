// The Netpbm PAM picture format, written by hand: a short text header and
// the renderer's RGBA bytes unchanged.
#pragma once

#include <cstdint>

#include "base/bytes.hpp"

namespace vl::cli {

// "P7", WIDTH, HEIGHT, DEPTH 4, MAXVAL 255, TUPLTYPE RGB_ALPHA, ENDHDR, each
// line ended by a line feed, then the pixels.
base::ByteVec write_pam(std::uint32_t width, std::uint32_t height, base::ByteSpan rgba);

}  // namespace vl::cli
