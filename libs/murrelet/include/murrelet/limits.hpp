// Bounds on every walk over untrusted input in the tolerant reader.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vl::murrelet {

// Nesting budget of direct objects: bounds parser recursion on hostile input.
inline constexpr int kMaxObjectNesting = 100;
// Parentheses nested inside one literal string: bounds string recursion.
inline constexpr int kMaxStringParens = 100;
// References followed in a row by Document::dereference: stops reference loops.
inline constexpr int kMaxReferenceChain = 128;
// Objects fetched on demand while one object parses: stops /Length and container recursion.
inline constexpr std::size_t kMaxFetchChain = 16;
// Ancestors visited on a page's /Parent chain: stops deep or cyclic trees.
inline constexpr std::size_t kMaxParentChain = 100;
// /Kids entries the page-tree walk looks at: bounds the work on trees whose
// nodes all list one large shared /Kids array.
inline constexpr std::size_t kMaxPageTreeKids = 10'000'000;
// Initial capacity of the page-tree stack: typical trees are shallow.
inline constexpr std::size_t kPageTreeStackReserve = 32;
// Tail of the file searched for "%%EOF": where the marker lives in practice.
inline constexpr std::size_t kEofSearchWindow = 512;
// "%%EOF" earlier than this cannot follow a header and a startxref.
inline constexpr std::size_t kMinEofPosition = 25;
// "startxref" is searched from this many bytes before "%%EOF" backwards.
inline constexpr std::size_t kStartxrefLookback = 25;
// Distance around a wrong section offset searched for "xref".
inline constexpr std::size_t kXrefAdjustWindow = 64;
// Highest object number recorded by the rebuild scan: bounds the table.
inline constexpr std::uint32_t kMaxRebuildObjectNumber = 1'000'000;
// Markers recorded by the rebuild scan: bounds the marker list.
inline constexpr std::size_t kMaxRebuildMarkers = 1'000'000;
// Trailers tried from the end of a file being rebuilt.
inline constexpr int kMaxTrailerAttempts = 16;
// Read buffer of the Brotli decoder.
inline constexpr std::size_t kBrotliChunk = 4096;

}  // namespace vl::murrelet
