/*
 * Maps each picture format to its upper-case name and its file extension, which is shortened for
 * JPEG and TIFF.
 */
#include "imaging/image_format.hpp"

namespace vl::imaging {

std::string_view name(ImageFormat format) {
  switch (format) {
    case ImageFormat::Png: return "PNG";
    case ImageFormat::Jpeg: return "JPEG";
    case ImageFormat::Tiff: return "TIFF";
  }
  // Reached only by a value outside the enumerators above.
  return {};
}

std::string_view extension(ImageFormat format) {
  switch (format) {
    case ImageFormat::Png: return "png";
    case ImageFormat::Jpeg: return "jpg";
    case ImageFormat::Tiff: return "tif";
  }
  return {};
}

}  // namespace vl::imaging
