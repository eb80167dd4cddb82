// Loads arbitrary bytes as a document and reads every object, through a
// bounded snapshot and then by number; nothing may crash, hang or leak.
// (The two reads are not compared: with reference cycles, what a nested
// /Length resolves to depends on what the cache already holds.)
#include <cstdint>
#include <memory>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "cos/document_snapshot.hpp"

namespace vl::cos {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto bytes = std::make_shared<const base::ReadOnlyBytes>(data, data + size);
  // A small decode limit keeps decompression bombs cheap.
  auto doc = cos::Document::load_with_limit(bytes, std::nullopt, 1 << 20);
  if (!doc.ok()) return 0;
  auto all = doc->read_all_objects();
  while (auto item = all.next()) (void)doc->try_object(item->first.number);
  (void)doc->has_catalog();
  (void)doc->revision_ends();
  return 0;
}

}  // namespace vl::cos
