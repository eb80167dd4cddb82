// Text files made into documents, as opening or combining a text file
// does: the input's kind told from its bytes under a few names, its bytes
// decoded as text (always valid UTF-8), then set as pages whose size and
// font size the first three bytes choose (out-of-range ones included).
// A PDF kind needs its signature in the first 1 KiB; a document made must
// save and read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "base/read_only_bytes.hpp"
#include "base/utf8.hpp"
#include "cos/document.hpp"
#include "create/text.hpp"
#include "fuzz/checks.hpp"

namespace {

using namespace vl;

using vl::fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const base::ByteSpan bytes(data, size);
  const std::string_view chars(reinterpret_cast<const char*>(data), size);
  for (const std::string_view name : {"notes.txt", "SCAN.PDF", "picture", "a.text"}) {
    const auto kind = create::input_kind(name, bytes);
    if (kind == create::InputKind::Pdf) check(chars.substr(0, 1024).find("%PDF-") != std::string_view::npos);
    if (kind == create::InputKind::Image) check(create::looks_like_image(bytes));
  }
  const std::string text = create::text::decode_bytes(bytes);
  check(base::utf8::is_valid(text));
  if (size < 3) return 0;
  const double width = data[0] * 4.0;
  const double height = data[1] * 8.0;
  const double font_size = data[2] == 0 ? -1.0 : data[2] / 2.0;
  auto made = create::from_text("Notes", text, width, height, font_size);
  if (!made.ok()) {
    check(width < 3 || height < 3);
    return 0;
  }
  const auto saved = made->document.save({});
  check(saved.ok());
  check(cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(saved->bytes)).ok());
  return 0;
}
