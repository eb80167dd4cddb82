/*
 * Looks up the text of a CID in packed, read-only tables. A caller first picks the table by
 * registry and ordering, then asks it for single CIDs. The two-byte unit of the CID is read first;
 * its value decides whether the answer comes from the list of sequences or is one code point,
 * completed from the list of planes.
 */
#include "cid_unicode.hpp"

#include <algorithm>
#include <string>

#include "base/utf8.hpp"

namespace vl::fonts::detail {

namespace {

// The cast keeps bytes from 0x80 up positive where char is signed; sign extension would spoil the
// shifts and ors below.
std::uint32_t byte_at(const char* bytes, std::size_t index) { return static_cast<unsigned char>(bytes[index]); }

}  // namespace

const CidUnicodeData* cid_unicode_table(std::string_view registry, std::string_view ordering) {
  const std::string collection = std::string(registry) + "-" + std::string(ordering);
  const CidUnicodeData* end = kCidUnicodeData + kCidUnicodeDataCount;
  const CidUnicodeData* found =
      std::find_if(kCidUnicodeData, end, [&](const CidUnicodeData& t) { return collection == t.collection; });
  return found == end ? nullptr : found;
}

std::optional<std::string> cid_to_unicode(const CidUnicodeData& table, std::uint32_t cid) {
  if (cid >= table.cids) return std::nullopt;
  const auto pair_at = [](const char* bytes, std::size_t index) {
    return byte_at(bytes, index) << 8 | byte_at(bytes, index + 1);
  };
  // The entry of `cid` in a list sorted by CID, `width` bytes an entry.
  const auto find = [&](const char* list, std::size_t count, std::size_t width) -> std::optional<std::size_t> {
    // Binary search over the half-open interval low..high; an empty list gives none at once.
    std::size_t low = 0;
    std::size_t high = count;
    while (low < high) {
      const std::size_t mid = (low + high) / 2;
      const std::uint32_t at = pair_at(list, width * mid);
      if (at == cid) return mid;
      if (at < cid) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    return std::nullopt;
  };
  std::uint32_t cp = pair_at(table.units, 2 * std::size_t{cid});
  // Zero stands both for a CID without text and for one whose text is a sequence, so the sequence
  // list decides.
  if (cp == 0) {
    const std::optional<std::size_t> entry = find(table.sequence_index, table.sequences, 4);
    if (!entry) return std::nullopt;
    const std::size_t begin = pair_at(table.sequence_index, 4 * *entry + 2);
    const std::size_t end =
        *entry + 1 < table.sequences ? pair_at(table.sequence_index, 4 * (*entry + 1) + 2) : table.sequence_bytes;
    return std::string(table.sequence_text + begin, end - begin);
  }
  // A unit of 0x000B with plane 2 becomes U+2000B; a CID absent from this list keeps its 16-bit
  // value.
  if (const std::optional<std::size_t> entry = find(table.planes, table.supplementary, 3)) {
    cp |= byte_at(table.planes, 3 * *entry + 2) << 16;
  }
  return base::utf8::encode(static_cast<char32_t>(cp));
}

}  // namespace vl::fonts::detail
