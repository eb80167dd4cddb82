// SOM paths on any text: every step read has its index within the
// bound, and the steps written out read back as the same steps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "xfa/data.hpp"
#include "xfa/limits.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view som(reinterpret_cast<const char*>(data), size);
  const vl::xfa::data::Path path = vl::xfa::data::parse_path(som);
  for (const auto& step : path)
    if (step.index > vl::xfa::kMaxSomIndex) std::abort();
  if (vl::xfa::data::parse_path(vl::xfa::data::path_text(path)) != path) std::abort();
  (void)vl::xfa::data::parse_step(som);
  return 0;
}
