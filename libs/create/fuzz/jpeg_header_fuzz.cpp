// JPEG and JPEG 2000 headers; the first byte picks the reader so that one
// target covers both.
#include <cstddef>
#include <cstdint>

#include "create/jpeg.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  vl::base::ByteSpan bytes(data + 1, size - 1);
  if (data[0] & 1)
    (void)vl::create::read_jpeg2000("fuzz.jp2", bytes);
  else
    (void)vl::create::read_jpeg("fuzz.jpg", bytes);
  return 0;
}
