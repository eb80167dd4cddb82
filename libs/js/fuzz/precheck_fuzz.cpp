// The pre-check on any bytes: no crash, and a refusal is one of its two
// messages.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "js/precheck.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto checked = vl::js::precheck_script(text);
  if (!checked.ok() && checked.error() != "the script is nested too deeply to run safely" &&
      !checked.error().starts_with("the script is too long (")) {
    std::abort();
  }
  return 0;
}
