// Any bytes as a photograph to place: the EXIF and JFIF walkers read only
// inside the data and give only values they allow, and an input that is not
// rewritten comes back as the very same bytes.
#include <cstdint>
#include <cstdlib>

#include "engine/upright_image.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vl::engine::upright_image;
  const vl::base::ByteSpan bytes(data, size);
  if (const auto o = exif_orientation(bytes); o && (*o < 1 || *o > 8)) std::abort();
  if (const auto d = jfif_density(bytes); d && d->unit != 1 && d->unit != 2) std::abort();
  const Upright result = upright(bytes);
  if (!result.rewritten && result.bytes().data() != data) std::abort();
  return 0;
}
