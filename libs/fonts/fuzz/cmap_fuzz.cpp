// Feeds arbitrary bytes to both CMap readers and queries the results the
// way the font code does.
#include <cstddef>
#include <cstdint>

#include "fonts/cmap.hpp"

namespace vl::fonts {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const base::ByteSpan bytes(data, size);
  const auto encoding = fonts::cmap::read_encoding_cmap(bytes);
  (void)encoding;
  fonts::UnicodeMap map;
  fonts::cmap::read_to_unicode(bytes, map);
  for (std::uint32_t code : {0u, 0x20u, 0x41u, 0xFFFFu, 0x10000u, 0x12345u, 0xFFFFFFFFu}) (void)map.to_unicode(code);
  for (const auto& [code, single] : map.singles()) (void)map.to_unicode(code);
  for (const auto& range : map.ranges()) {
    (void)map.to_unicode(range.first_code);
    (void)map.to_unicode(range.last_code);
    (void)range.code_for(U'A', [](std::uint32_t) { return false; });
    (void)range.code_for(U'\uFFFD', [](std::uint32_t) { return false; });
  }
  return 0;
}

}  // namespace vl::fonts
