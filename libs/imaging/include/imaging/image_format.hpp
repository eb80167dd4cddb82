// The picture formats pages are exported to, shared by every program and
// library that writes pictures.
#pragma once

#include <string_view>

namespace vl::imaging {

// Png: RGBA, 8 bits per channel, straight alpha. Jpeg and Tiff: RGB on
// white, 8 bits per channel.
enum class ImageFormat { Png, Jpeg, Tiff };

// "PNG", "JPEG", "TIFF".
std::string_view name(ImageFormat format);
// "png", "jpg", "tif".
std::string_view extension(ImageFormat format);

}  // namespace vl::imaging
