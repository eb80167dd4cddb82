// Limits of the font library: what a hostile CMap or font file can make it
// allocate or compute.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vl::fonts {

// Code-space ranges kept per encoding CMap; real CMaps have a handful.
inline constexpr std::size_t kMaxCodeSpaceRanges = 65536;
// CID ranges (cidrange and cidchar entries together) kept per encoding CMap.
inline constexpr std::size_t kMaxCidRanges = 65536;
// Cost units per ToUnicode CMap (a single mapping costs 1, a range 2), so a
// hostile CMap cannot grow a font's Unicode map without bound.
inline constexpr std::uint32_t kToUnicodeBudget = 1048576;
inline constexpr std::uint32_t kSingleMappingCost = 1;
inline constexpr std::uint32_t kRangeMappingCost = 2;
// Codes a ToUnicode range with a destination string may cover: a whole
// two-byte code space (<0000> <FFFF>, common in generated CMaps), beyond
// which its destination's last unit would repeat.
inline constexpr std::uint32_t kMaxBfRangeSpan = 65536;
// Codes below this bound are indexed by direct table and bit set; larger
// codes use a binary search, so huge codes cost no extra memory.
inline constexpr std::uint32_t kDirectIndexCodes = 0x10000;

// Characters of a typed signature drawn as outlines.
inline constexpr std::size_t kMaxSignatureChars = 256;
// Points of a whole typed signature (256 characters of a script font).
inline constexpr std::size_t kSignaturePointLimit = 0x40000;
// Points of one glyph outline; real glyphs stay far below.
inline constexpr std::size_t kGlyphPointLimit = 4096;
// Contours of one glyph outline.
inline constexpr std::size_t kGlyphContourLimit = 256;
// Straight segments each curve is flattened into.
inline constexpr int kCurveSegments = 8;
// Widest advance (em) of a glyph drawn for a character; wider ones are junk.
inline constexpr double kMaxGlyphAdvanceEm = 2.0;
// Widest advance (em) of a shaped Arabic glyph (ligatures may be wide).
inline constexpr double kMaxShapedAdvanceEm = 8.0;
// Bytes of one decoded embedded font program; the largest real ones (full
// CJK fonts) stay well below.
inline constexpr std::uint64_t kMaxFontProgramBytes = std::uint64_t{64} << 20;
// Codes whose glyph a GlyphSource keeps after looking it up through the
// face's Unicode map; later codes are looked up each time.
inline constexpr std::size_t kMaxKeptCodes = 65536;
// Entries read from a CIDToGIDMap stream: CIDs stop at 65535.
inline constexpr std::size_t kMaxCidToGlyphEntries = 65536;
// Glyphs of an OpenType CFF font walked to invert its CID charset.
inline constexpr std::uint32_t kMaxCharsetGlyphs = 65536;

// Bytes of one text run handed to the shaper, whose lengths are int.
inline constexpr std::size_t kMaxShapedTextBytes = std::size_t{1} << 24;

}  // namespace vl::fonts
