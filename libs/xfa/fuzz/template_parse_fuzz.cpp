// The template parser and the data reader on any text: they read or
// refuse, and never fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "xfa/data.hpp"
#include "xfa/parse.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)vl::xfa::parse::parse_template(text);
  (void)vl::xfa::data::parse_data(text);
  return 0;
}
