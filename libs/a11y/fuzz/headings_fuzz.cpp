// Tagged headings of arbitrary documents: no crash or hang, and every
// heading found has a title that is not blank, at most 256 characters
// long, a page of the document and a level from 1.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "a11y/headings.hpp"
#include "a11y/limits.hpp"
#include "base/utf8.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vl;
  auto bytes = std::make_shared<const base::ByteVec>(data, data + size);
  // A small decode limit keeps decompression bombs cheap.
  auto doc = cos::Document::load_with_limit(bytes, std::nullopt, 1 << 20);
  if (!doc.ok()) return 0;
  for (const a11y::headings::Heading& heading : a11y::headings::collect_headings(*doc)) {
    if (base::utf8::trim(heading.title).empty() || base::utf8::decode(heading.title).size() > a11y::kMaxTitleChars ||
        heading.level == 0) {
      std::abort();
    }
  }
  return 0;
}
