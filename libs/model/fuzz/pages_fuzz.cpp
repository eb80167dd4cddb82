// Loads arbitrary bytes as a document, flattens its page tree and asks the
// geometry of every page; then looks for the first pages by their /Count
// entries alone.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "model/page.hpp"
#include "model/page_geometry.hpp"
#include "model/page_index.hpp"

namespace vl::model {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto bytes = std::make_shared<const base::ReadOnlyBytes>(data, data + size);
  auto loaded = cos::Document::load(bytes);
  if (!loaded.ok()) return 0;
  const cos::Document& doc = loaded.value();
  const std::vector<model::Page> pages = model::pages(doc);
  for (const model::Page& page : pages) {
    (void)model::crop_box(page.dictionary, doc);
    (void)model::page_matrix(page.dictionary, doc);
    (void)model::display_size(page.dictionary, doc);
  }
  constexpr std::size_t kLookups = 16;
  for (std::size_t i = 0; i <= pages.size() && i < kLookups; ++i) (void)PageIndex(0).page_id(doc, i);
  return 0;
}

}  // namespace vl::model
