// The picture formats pages are exported to. (The module is the engine's
// export module; "export" itself is a C++ keyword.)
#pragma once

#include <string_view>

namespace vl::engine::exporting {

// Png: RGBA, 8 bits per channel, straight alpha. Jpeg and Tiff: RGB on
// white, 8 bits per channel.
enum class ImageFormat { Png, Jpeg, Tiff };

// "PNG", "JPEG", "TIFF".
std::string_view name(ImageFormat format);
// "png", "jpg", "tif".
std::string_view extension(ImageFormat format);

}  // namespace vl::engine::exporting
