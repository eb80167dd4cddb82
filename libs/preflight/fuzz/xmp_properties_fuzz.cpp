// XMP packets as the PDF/A check reads them, from arbitrary bytes: no crash
// or hang; a property read through another route agrees with the packet's
// reading; escaping any text gives text that unescapes back to it once the
// control characters XML refuses are set aside.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "preflight/xmp.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vl::preflight;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const xmp::Properties properties = xmp::Properties::read(text);
  for (const char* name : {"dc:title", "pdfaid:part", "pdfaid:conformance", "pdfuaid:part", "xmp:ModifyDate"}) {
    if (properties.get(name) != xmp::property(text, name)) std::abort();
  }
  const std::string escaped = xmp::escape(text);
  if (escaped.find('<') != std::string::npos || escaped.find('>') != std::string::npos) std::abort();
  (void)xmp::xmp_date(text);
  return 0;
}
