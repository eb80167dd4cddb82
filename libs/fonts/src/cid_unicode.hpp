// Unicode of the CIDs of Adobe's CJK character collections (Adobe-Japan1,
// -GB1, -CNS1, -Korea1), from Adobe's public CID-to-Unicode tables packed
// into the library at build time (tools/cid_unicode_gen.cpp). Fonts of
// those collections that carry no ToUnicode CMap get their text from here.
// Immutable data: safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vl::fonts::detail {

// One collection's table as the generator writes it.
struct CidUnicodeData {
  const char* collection;  // "Adobe-Japan1"
  std::size_t cids;
  // Two bytes a CID: its code point's low 16 bits, high byte first; 0 for
  // a CID without a character.
  const char* units;
  std::size_t supplementary;
  // Three bytes for each CID beyond the Basic Multilingual Plane, in CID
  // order: the CID (high byte first) and its plane.
  const char* planes;
};

extern const CidUnicodeData kCidUnicodeData[];
extern const std::size_t kCidUnicodeDataCount;

// The table of the collection registry-ordering, or null when there is none.
const CidUnicodeData* cid_unicode_table(std::string_view registry, std::string_view ordering);

// The character of the CID, or none (CID out of the table, or unmapped).
std::optional<char32_t> cid_to_unicode(const CidUnicodeData& table, std::uint32_t cid);

}  // namespace vl::fonts::detail
