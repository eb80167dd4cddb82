// The Netpbm PAM picture format, written by hand: a short text header and
// the renderer's RGBA bytes unchanged.
#pragma once

#include <cstdint>
#include <string>

namespace vl::cli {

// "P7", WIDTH, HEIGHT, DEPTH 4, MAXVAL 255, TUPLTYPE RGB_ALPHA, ENDHDR, each
// line ended by a line feed; the pixels follow it as they are.
std::string pam_header(std::uint32_t width, std::uint32_t height);

}  // namespace vl::cli
