/*
 * Checks the pixel buffer against width and height first, so the PNG writer runs only on a buffer
 * that fits.
 */
#include "imaging/straight_png.hpp"

#include "encode/writers.hpp"

namespace vl::imaging {

base::Result<base::ByteVec, std::string> encode_png_straight(std::uint32_t width, std::uint32_t height,
                                                             base::ByteSpan rgba) {
  VL_CHECK(detail::check_rgba_size(width, height, rgba));
  return detail::write_png(width, height, rgba);
}

}  // namespace vl::imaging
