// The picture readers on any bytes: a decoded picture has as many samples
// as its size says, and anything else is a warning, never a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "xfa/image.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const vl::base::ByteSpan bytes(data, size);
  (void)vl::xfa::image::intrinsic_size(bytes);
  auto decoded = vl::xfa::image::decode(bytes);
  if (const auto* image = std::get_if<vl::xfa::image::DecodedImage>(&decoded)) {
    const std::size_t pixels = std::size_t{image->width} * image->height;
    if (!vl::xfa::image::within_limits(image->width, image->height)) std::abort();
    if (image->samples.size() < pixels * (image->colour_space == "DeviceGray" ? 1 : 3)) std::abort();
    if (image->alpha && image->alpha->size() < pixels) std::abort();
  }
  return 0;
}
