// import_data on a fixed document, fed XFDF and form-data XML: the input always starts with "<".
#include <cstddef>
#include <cstdint>

#include "import_fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return vl::xfdf::fuzz::import_led_by("<", data, size);
}
