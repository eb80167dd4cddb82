// Loads arbitrary bytes as a document, flattens its page tree and asks the
// geometry of every page.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "cos/document.hpp"
#include "model/page.hpp"
#include "model/page_geometry.hpp"

namespace vl::model {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto bytes = std::make_shared<const base::ByteVec>(data, data + size);
  auto loaded = cos::Document::load(bytes);
  if (!loaded.ok()) return 0;
  const cos::Document& doc = loaded.value();
  for (const model::Page& page : model::pages(doc)) {
    (void)model::crop_box(page.dictionary, doc);
    (void)model::page_matrix(page.dictionary, doc);
    (void)model::display_size(page.dictionary, doc);
  }
  return 0;
}

}  // namespace vl::model
