#include "cid_glyph_map.hpp"

#include <algorithm>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "fonts/limits.hpp"

namespace vl::fonts::detail {

namespace names = cos::names;

namespace {

// CIDToGIDMap as a stream: two bytes per CID, high byte first.
std::optional<std::vector<std::uint32_t>> stream_table(const cos::Stream& stream) {
  auto data = stream.decoded_content();
  if (!data.ok()) return std::nullopt;
  const base::ByteVec& bytes = *data;
  const std::size_t count = std::min(bytes.size() / 2, kMaxCidToGlyphEntries);
  std::vector<std::uint32_t> table(count);
  for (std::size_t cid = 0; cid < count; ++cid) {
    table[cid] = std::uint32_t{bytes[2 * cid]} << 8 | bytes[2 * cid + 1];
  }
  return table;
}

// The charset of CID-keyed CFF outlines inverted. FreeType numbers the
// glyphs of a bare CFF font by CID (keep_cid), those of an OpenType file by
// their place in the charset.
std::vector<std::uint32_t> charset_table(const ParsedFont& face, bool keep_cid) {
  std::vector<std::uint32_t> table;
  const std::uint32_t count = std::min(face.glyph_count(), kMaxCharsetGlyphs);
  for (std::uint32_t glyph = 1; glyph < count; ++glyph) {
    const std::optional<std::uint32_t> cid = face.glyph_cid(glyph);
    if (!cid || *cid >= kMaxCidToGlyphEntries) continue;
    if (*cid >= table.size()) table.resize(*cid + 1, 0);
    table[*cid] = keep_cid ? *cid : glyph;
  }
  return table;
}

}  // namespace

std::optional<std::vector<std::uint32_t>> cid_glyph_table(const cos::Document& document,
                                                          const cos::Dictionary& cid_font, const ParsedFont& face) {
  // CIDToGIDMap belongs to TrueType-based CID fonts.
  const cos::Resolved<base::ByteVec> subtype = cos::name(document, cid_font, names::kSubtype);
  const bool truetype_based =
      face.format() == FontFormat::TrueType || (subtype && base::as_chars(*subtype) == names::kCIDFontType2);
  const cos::Resolved<cos::Stream> map =
      truetype_based ? cos::stream(document, cid_font, names::kCIDToGIDMap) : cos::Resolved<cos::Stream>();
  if (map) {
    if (auto table = stream_table(*map)) return table;
  }
  // The charset also tells which CIDs a CID-keyed CFF program has.
  if (face.cid_keyed() && (face.format() == FontFormat::OpenTypeCff || face.format() == FontFormat::Cff)) {
    return charset_table(face, face.format() == FontFormat::Cff);
  }
  return std::nullopt;
}

}  // namespace vl::fonts::detail
