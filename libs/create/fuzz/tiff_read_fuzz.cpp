// TIFF files, every image of them, through the reader that makes pages.
#include <cstddef>
#include <cstdint>

#include "readers.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)vl::create::detail::read_tiff("fuzz.tif", vl::base::ByteSpan(data, size), [](vl::create::SourceImage&&) {
    return vl::base::ok_status<vl::create::Error>();
  });
  return 0;
}
