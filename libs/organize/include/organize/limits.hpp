// Bounds of page organisation: what a hostile page tree, outline, name tree
// or number tree can make an operation do. The page walk itself is the page
// model's (model/limits.hpp: at most 1,000,000 distinct nodes).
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

// Work units one read of a page-label number tree may spend (a node 1, a
// /Nums array half its length, a /Kids array its length).
inline constexpr std::uint64_t kNumberTreeBudget = 200'000;
// Deepest number-tree node that may still have kids.
inline constexpr std::size_t kMaxNumberTreeDepth = 32;
// References one chain may pass through in a number tree.
inline constexpr std::size_t kMaxReferenceChain = 32;
// Longest page label, prefix included, in UTF-8 bytes: a label is shown
// and stored as text.
inline constexpr std::size_t kMaxLabelBytes = cos::kPageLabelCap;
// Longest stored /P string: 1024 characters as UTF-16BE with a mark.
inline constexpr std::size_t kMaxRawPrefixBytes = 2050;
// A label list written holds fewer ranges than this, as many as a number
// tree read may collect.
inline constexpr std::size_t kMaxLabelRanges = 200'000;
// Largest start page a label range may have: the largest PDF integer.
inline constexpr std::uint64_t kMaxLabelStart = 9'223'372'036'854'775'807ULL;

// Narrowest and lowest page box an edit may leave, in points.
inline constexpr double kMinBoxSize = 1.0;

// Zoom factors an opening view may ask for (1 is actual size).
inline constexpr double kMinOpenZoom = 0.01;
inline constexpr double kMaxOpenZoom = 64.0;

}  // namespace vl::organize
