// Pictures whose alpha is already straight (not premultiplied, as the
// renderer's are) as PNG files, their bytes written as they are. A pure
// function; may run on any thread.
#pragma once

#include <cstdint>
#include <string>

#include "base/bytes.hpp"
#include "base/result.hpp"

namespace vl::imaging {

// width × height pixels of straight-alpha RGBA, rows from the top. Fails
// with the encoder's text, or when the pixels do not fill the size.
base::Result<base::ByteVec, std::string> encode_png_straight(std::uint32_t width, std::uint32_t height,
                                                             base::ByteSpan rgba);

}  // namespace vl::imaging
