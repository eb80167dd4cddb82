// Bounds of page organisation: what a hostile page tree, outline or name
// tree can make an operation do. The page walk and the page-label number
// tree are the page model's (model/limits.hpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "cos/limits.hpp"

namespace vl::organize {

// Levels below its root a name tree is read to: real trees are a few levels
// deep, and a hostile one cannot make a walk run on.
inline constexpr std::size_t kMaxNameTreeDepth = 32;
// Named or nested steps followed from a bookmark to its page: a destination
// naming itself ends.
inline constexpr std::uint8_t kMaxDestinationDepth = 8;

// Longest page label, prefix included, in UTF-8 bytes: a label is shown
// and stored as text.
inline constexpr std::size_t kMaxLabelBytes = cos::kPageLabelCap;
// A label list written holds fewer ranges than this, as many as a number
// tree read may collect.
inline constexpr std::size_t kMaxLabelRanges = 200'000;
// Largest start page a label range may have: the largest PDF integer.
inline constexpr std::uint64_t kMaxLabelStart = 9'223'372'036'854'775'807ULL;

// Steps followed from a copied link or bookmark to its page (depths 0..4):
// a destination naming itself ends.
inline constexpr std::uint8_t kMaxCopiedDestinationDepth = 4;
// Levels of a source's outline copied below its item in a combined
// document, counted from the source's own top level (0).
inline constexpr std::uint8_t kMaxCopiedOutlineDepth = 32;
// Bookmarks copied from one source's outline into a combined document.
inline constexpr std::uint32_t kCopiedOutlineBudget = 10'000;

// Levels of forms below page content that pruning reads: deeper content
// keeps its whole XObject dictionary.
inline constexpr std::size_t kMaxPruneFormDepth = 8;
// Passes of deduplication: each catches objects that became equal when
// what they refer to was merged.
inline constexpr std::size_t kMaxDedupePasses = 16;
// Output limit for decoding an ICC profile or a metadata stream of a PDF/X
// identity: a small stream cannot expand without bound.
inline constexpr std::uint64_t kPdfxDecodeLimit = std::uint64_t{64} << 20;

// Narrowest and lowest page box an edit may leave, in points.
inline constexpr double kMinBoxSize = 1.0;

// Zoom factors an opening view may ask for (1 is actual size).
inline constexpr double kMinOpenZoom = 0.01;
inline constexpr double kMaxOpenZoom = 64.0;

}  // namespace vl::organize
