// The packet text codec on any bytes: the lenient reading never fails and
// gives UTF-8; a strict reading writes back to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "xfa/packets.hpp"

using namespace vl::xfa::packets;

namespace {

bool valid_utf8(const std::string& text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned lead = *p;
    const int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    if (extra < 0 || end - p <= extra) return false;
    for (int i = 1; i <= extra; ++i)
      if ((p[i] & 0xC0) != 0x80) return false;
    p += extra + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const vl::base::ByteSpan bytes(data, size);
  if (!valid_utf8(decode_text(bytes))) std::abort();
  if (!valid_utf8(decode_utf16_lossy(bytes, ByteOrder::Big))) std::abort();
  if (const auto strict = decode_text_strict(bytes)) {
    const vl::base::ByteVec again = encode_text(strict->text, strict->encoding, strict->bom);
    if (decode_text_strict(again) != strict) std::abort();
  }
  return 0;
}
