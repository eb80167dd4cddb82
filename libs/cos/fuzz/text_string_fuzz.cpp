// Text strings from arbitrary bytes: the text a PDF string stands for is
// valid UTF-8 and survives being written as a string and read again; UTF-8
// repair gives valid text and leaves valid text alone, and decoding valid
// text and encoding it again gives it back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/utf8.hpp"
#include "cos/pdf_string.hpp"

namespace vl::cos {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const base::ByteSpan bytes(data, size);
  const std::string text = PdfString::to_text(bytes);
  if (!base::utf8::is_valid(text)) std::abort();
  if (PdfString::from_text(text).to_text() != text) std::abort();

  const std::string_view raw = base::as_chars(bytes);
  const std::string repaired = base::utf8::lossy(raw);
  if (!base::utf8::is_valid(repaired)) std::abort();
  if (base::utf8::is_valid(raw)) {
    if (repaired != raw) std::abort();
    std::string again;
    for (const char32_t c : base::utf8::decode(raw)) base::utf8::append(again, c);
    if (again != raw) std::abort();
  }
  return 0;
}

}  // namespace vl::cos
