// Loads arbitrary bytes as a PDF file and walks what came out: pages, page
// fonts and every stream's decoding, all under small limits.
#include <cstddef>
#include <cstdint>

#include "fuzz/checks.hpp"
#include "murrelet/document.hpp"

namespace vl::murrelet {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vl::fuzz::quiet_log();
  constexpr std::uint64_t kLimit = 1u << 20;
  murrelet::LoadOptions options;
  options.memory_limit = kLimit;
  auto doc = murrelet::Document::load_with_options(base::ByteSpan(data, size), options);
  if (!doc.ok()) return 0;
  for (const auto& [number, page] : doc.value().get_pages()) {
    (void)doc.value().get_page_fonts(page);
    if (number > 8) break;
  }
  for (const auto& [id, object] : doc.value().objects) {
    if (const auto* stream = object.get_if<murrelet::Stream>()) (void)stream->decompressed_content(kLimit);
  }
  return 0;
}

}  // namespace vl::murrelet
