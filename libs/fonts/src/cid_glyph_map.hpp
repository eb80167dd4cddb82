// How the CIDs of a composite font select glyphs of its embedded program:
// CIDToGIDMap for TrueType-based CID fonts, the charset of CID-keyed CFF
// outlines in an OpenType file, the CID itself otherwise.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "cos/document.hpp"
#include "cos/object.hpp"
#include "fonts/parsed_font.hpp"

namespace vl::fonts::detail {

// The glyph of each CID (entry c for CID c, 0 for none); none when the
// glyph index is the CID itself.
std::optional<std::vector<std::uint32_t>> cid_glyph_table(const cos::Document& document,
                                                          const cos::Dictionary& cid_font, const ParsedFont& face);

}  // namespace vl::fonts::detail
