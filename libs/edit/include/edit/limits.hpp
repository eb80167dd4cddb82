// Bounds of editing: what a hostile page's content, form nesting, field
// tree or font encoding can make an edit read, walk or hold, and the most
// an added font or a move is built for.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vl::edit {

// Page objects: streams of one page's Contents read together.
inline constexpr std::size_t kMaxContentStreams = 10000;
// Page objects: decoded bytes of one content stream.
inline constexpr std::uint64_t kMaxStreamBytes = std::uint64_t{64} << 20;
// Page objects: decoded bytes of one page, its streams and the forms they
// draw together.
inline constexpr std::uint64_t kMaxPageBytes = std::uint64_t{128} << 20;
// Page objects: content operations of one page.
inline constexpr std::size_t kMaxOperations = 100000;
// Page objects: levels of q nesting in one page's content.
inline constexpr std::size_t kMaxNesting = 1024;
// Page objects: objects listed on one page.
inline constexpr std::size_t kMaxObjects = 10000;
// Page objects: objects one move takes.
inline constexpr std::size_t kMaxMovedObjects = 1000;
// Page objects: the matrices saved while the content is walked.
inline constexpr std::size_t kMaxSavedMatrices = 1024;

// Text: the twelfth open form is the deepest walked; 4,096 forms a page at
// most.
inline constexpr std::size_t kMaxOpenForms = 12;
inline constexpr std::size_t kMaxFormsEntered = 4096;
// Text: steps followed through a font's encoding to its writing mode.
inline constexpr int kMaxEncodingSteps = 8;
// Text: decoded bytes of a CMap read for its writing mode.
inline constexpr std::uint64_t kMaxCMapBytes = std::uint64_t{8} << 20;
// Text: distinct characters of a Japanese replacement, each a glyph of one
// Type 3 font.
inline constexpr std::size_t kMaxJapaneseCharacters = 240;
// Added text: distinct glyphs of one box of shaped Arabic text, in fonts
// of 240 each.
inline constexpr std::size_t kMaxArabicGlyphs = 3840;

// Flattening: field trees deeper than this are left as they are.
inline constexpr int kMaxFieldDepth = 64;
// Flattening: field nodes decided in one pruning; past it the rest are
// kept.
inline constexpr std::size_t kMaxFieldNodes = 100000;

}  // namespace vl::edit
