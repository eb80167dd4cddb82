// import_data on a fixed document, fed FDF: the input always starts as an FDF file.
#include <cstddef>
#include <cstdint>

#include "import_fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return vl::xfdf::fuzz::import_led_by("%FDF-1.2\n", data, size);
}
