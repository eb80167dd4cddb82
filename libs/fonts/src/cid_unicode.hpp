// Unicode of the CIDs of Adobe's CJK character collections (Adobe-Japan1,
// -GB1, -CNS1, -Korea1), from Adobe's CID-to-UCS-2 CMaps (BSD-3-Clause)
// packed into the library at build time (tools/cid_unicode_gen.cpp). Fonts of
// those collections that carry no ToUnicode CMap get their text from here.
// Immutable data: safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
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
  std::size_t sequences;
  // Four bytes for each CID whose text is several characters, in CID
  // order: the CID and the offset of its UTF-8 text in sequence_text (high
  // bytes first); the text runs to the next one's offset.
  const char* sequence_index;
  std::size_t sequence_bytes;
  const char* sequence_text;
};

extern const CidUnicodeData kCidUnicodeData[];
extern const std::size_t kCidUnicodeDataCount;

// The table of the collection registry-ordering, or null when there is none.
const CidUnicodeData* cid_unicode_table(std::string_view registry, std::string_view ordering);

// The text of the CID in UTF-8, or none (CID out of the table, or unmapped).
std::optional<std::string> cid_to_unicode(const CidUnicodeData& table, std::uint32_t cid);

}  // namespace vl::fonts::detail
