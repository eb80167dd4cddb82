// Bounds of the page model: what a hostile page tree can make it do.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vl::model {

// Distinct page-tree nodes one walk visits; real trees hold far fewer, and a
// hostile one cannot make the walk run on without end.
inline constexpr std::size_t kMaxPageTreeNodes = 1'000'000;
// Kid entries one walk queues. A node normally sits in one /Kids array, so
// real trees queue about as many entries as they have nodes; the bound stops
// a /Kids array shared by many branches from making the work quadratic.
inline constexpr std::size_t kMaxPageTreeEntries = 2 * kMaxPageTreeNodes;

// /UserUnit is confined to this range: below 1 the unit is ignored, above
// the upper bound page sizes stop being meaningful.
inline constexpr double kMinUserUnit = 1.0;
inline constexpr double kMaxUserUnit = 75000.0;

// Work units one read of a page-label number tree may spend (a node 1, a
// /Nums array half its length, a /Kids array its length).
inline constexpr std::uint64_t kNumberTreeBudget = 200'000;
// Deepest number-tree node that may still have kids.
inline constexpr std::size_t kMaxNumberTreeDepth = 32;
// Longest stored /P of a label range: 1024 characters as UTF-16BE with a mark.
inline constexpr std::size_t kMaxRawLabelPrefix = 2050;

}  // namespace vl::model
