// PNG writing through libpng's simplified interface, straight to memory.
#include <png.h>

#include "pixels.hpp"

namespace vl::create::extract {

// Expects three bytes per pixel in rgb and, if present, one in alpha. Without alpha the RGB buffer
// is passed on uncopied.
base::Result<base::ByteVec, std::string> encode_png(std::uint32_t width, std::uint32_t height, const base::ByteVec& rgb,
                                                    const std::optional<base::ByteVec>& alpha) {
  const std::size_t pixels = std::size_t{width} * height;
  base::ByteVec interleaved;
  const base::ByteVec* source = &rgb;
  if (alpha) {
    interleaved.resize(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
      // Pixel 2 takes RGB bytes 6 to 8 to bytes 8 to 10, and its alpha goes to byte 11.
      std::copy_n(rgb.data() + i * 3, 3, interleaved.data() + i * 4);
      interleaved[i * 4 + 3] = (*alpha)[i];
    }
    source = &interleaved;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // With a null buffer libpng just reports the size it needs. The stride of 0 means rows are
  // packed without gaps.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, source->data(), 0, nullptr) || size == 0) {
    std::string message = image.message;
    png_image_free(&image);
    return base::err(message.empty() ? std::string("the PNG file could not be written") : message);
  }
  base::ByteVec out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, source->data(), 0, nullptr)) {
    std::string message = image.message;
    png_image_free(&image);
    return base::err(message);
  }
  // The second call sets size to the bytes really written, so the buffer is cut to match.
  out.resize(size);
  return out;
}

}  // namespace vl::create::extract
