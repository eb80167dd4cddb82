// Any text as an address a document asks to open: no crash, and the two
// checks agree: an accepted web address has a host, an accepted address is
// the input trimmed, and only international hosts can mix scripts.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/ascii.hpp"
#include "base/utf8.hpp"
#include "engine/links.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vl::engine::links;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto checked = check_address(text);
  if (checked.ok()) {
    if (*checked != vl::base::utf8::trim(text)) std::abort();
    const std::string scheme = vl::base::ascii_lower(checked->substr(0, checked->find(':')));
    if (scheme != "mailto" && !link_host(*checked)) std::abort();
  }
  if (const auto host = link_host(text); host && host->mixed_scripts && !host->international) std::abort();
  return 0;
}
