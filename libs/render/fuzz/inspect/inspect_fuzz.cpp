// Opens arbitrary bytes as a document and extracts every attachment it
// lists: no input may crash, hang or exhaust memory.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/log.hpp"
#include "base/read_only_bytes.hpp"
#include "render/inspect/open_document.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    vl::base::log::set_filter(vl::base::log::Filter::parse("off"));
    return true;
  }();
  (void)quiet;
  const auto bytes = std::make_shared<const vl::base::ReadOnlyBytes>(data, data + size);
  auto opened = vl::render::inspect::open_document(bytes, std::nullopt);
  if (!opened.ok()) return 0;
  for (const vl::render::inspect::AttachmentInfo& attachment : opened.value().attachments) {
    (void)vl::render::inspect::extract_attachment(bytes, std::nullopt, attachment);
  }
  return 0;
}
