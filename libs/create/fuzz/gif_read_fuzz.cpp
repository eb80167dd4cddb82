// The first frame of GIF files.
#include <cstddef>
#include <cstdint>

#include "readers.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)vl::create::detail::decode_gif(vl::base::ByteSpan(data, size));
  return 0;
}
