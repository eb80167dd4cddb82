#include "cid_unicode.hpp"

#include <algorithm>
#include <string>

namespace vl::fonts::detail {

namespace {

std::uint32_t byte_at(const char* bytes, std::size_t index) { return static_cast<unsigned char>(bytes[index]); }

}  // namespace

const CidUnicodeData* cid_unicode_table(std::string_view registry, std::string_view ordering) {
  const std::string collection = std::string(registry) + "-" + std::string(ordering);
  const CidUnicodeData* end = kCidUnicodeData + kCidUnicodeDataCount;
  const CidUnicodeData* found =
      std::find_if(kCidUnicodeData, end, [&](const CidUnicodeData& t) { return collection == t.collection; });
  return found == end ? nullptr : found;
}

std::optional<char32_t> cid_to_unicode(const CidUnicodeData& table, std::uint32_t cid) {
  if (cid >= table.cids) return std::nullopt;
  std::uint32_t cp = byte_at(table.units, 2 * std::size_t{cid}) << 8 | byte_at(table.units, 2 * std::size_t{cid} + 1);
  // Binary search of the supplementary list by CID.
  std::size_t low = 0;
  std::size_t high = table.supplementary;
  while (low < high) {
    const std::size_t mid = (low + high) / 2;
    const std::uint32_t at = byte_at(table.planes, 3 * mid) << 8 | byte_at(table.planes, 3 * mid + 1);
    if (at == cid) {
      cp |= byte_at(table.planes, 3 * mid + 2) << 16;
      break;
    }
    if (at < cid) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  if (cp == 0) return std::nullopt;
  return static_cast<char32_t>(cp);
}

}  // namespace vl::fonts::detail
