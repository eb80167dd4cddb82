// Loads arbitrary bytes with a non-empty password, so that the password
// checks and key derivations of every handler meet hostile encryption
// dictionaries, then reads every object. The first byte gives the
// password's length (1 to 16), the bytes after it the password, the rest
// the file.
#include <cstdint>
#include <memory>
#include <string>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "cos/document_snapshot.hpp"

namespace vl::cos {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t length = 1 + data[0] % 16;
  if (size < 1 + length) return 0;
  const std::string password(reinterpret_cast<const char*>(data + 1), length);
  auto bytes = std::make_shared<const base::ReadOnlyBytes>(data + 1 + length, data + size);
  // A small decode limit keeps decompression bombs cheap.
  auto doc = Document::load_with_limit(bytes, password, 1 << 20);
  if (!doc.ok()) return 0;
  auto all = doc->read_all_objects();
  while (auto item = all.next()) (void)doc->try_object(item->first.number);
  return 0;
}

}  // namespace vl::cos
