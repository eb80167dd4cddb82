// PNG files through the reader that makes pages of them.
#include <cstddef>
#include <cstdint>

#include "readers.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)vl::create::detail::read_png("fuzz.png", vl::base::ByteSpan(data, size));
  return 0;
}
