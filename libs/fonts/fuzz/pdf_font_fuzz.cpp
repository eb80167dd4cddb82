// Loads arbitrary bytes as a document, reads every font dictionary in it
// and measures, decodes and encodes with each.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "fonts/pdf_font.hpp"

namespace vl::fonts {

namespace {

// Objects looked at per input, so one input stays quick.
constexpr std::size_t kMaxObjects = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto bytes = std::make_shared<const base::ReadOnlyBytes>(data, data + size);
  auto loaded = cos::Document::load(bytes);
  if (!loaded.ok()) return 0;
  const cos::Document& doc = loaded.value();
  const base::ByteVec sample = {0x00, 0x20, 0x41, 0x81, 0x40, 0xFF, 0x20};
  std::size_t seen = 0;
  for (const std::uint32_t number : doc.object_numbers()) {
    if (++seen > kMaxObjects) break;
    const auto object = doc.object(number);
    const cos::Dictionary* dict = object->as_dict();
    if (!dict || !dict->contains_key("Subtype")) continue;
    const fonts::PdfFont font = fonts::PdfFont::load(doc, *dict);
    for (const fonts::CharCode& c : font.char_codes(sample)) {
      (void)font.char_width(c.code);
      (void)font.has_glyph(c.code);
    }
    (void)font.decode(sample);
    (void)font.encode("A \u00E9\uFFFD\U0001F600");
  }
  return 0;
}

}  // namespace vl::fonts
