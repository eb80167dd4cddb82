// Loads arbitrary bytes with a non-empty password and decodes every stream,
// under small limits. The first byte gives the password's length (1 to 16),
// the bytes after it the password, the rest the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/checks.hpp"
#include "murrelet/document.hpp"

namespace vl::murrelet {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vl::fuzz::quiet_log();
  if (size < 2) return 0;
  const std::size_t length = 1 + data[0] % 16;
  if (size < 1 + length) return 0;
  constexpr std::uint64_t kLimit = 1u << 20;
  LoadOptions options;
  options.memory_limit = kLimit;
  options.password = std::string(reinterpret_cast<const char*>(data + 1), length);
  auto doc = Document::load_with_options(base::ByteSpan(data + 1 + length, size - 1 - length), options);
  if (!doc.ok()) return 0;
  for (const auto& [id, object] : doc.value().objects) {
    if (const auto* stream = object.get_if<Stream>()) (void)stream->decompressed_content(kLimit);
  }
  return 0;
}

}  // namespace vl::murrelet
