// import_data on a fixed document, fed comma- and tab-separated text: the input never starts as XML or FDF.
#include <cstddef>
#include <cstdint>

#include "import_fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return vl::xfdf::fuzz::import_led_by("#", data, size);
}
