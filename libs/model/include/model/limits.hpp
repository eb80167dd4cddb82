// Bounds of the page model: what a hostile page tree can make it do.
#pragma once

#include <cstddef>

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

}  // namespace vl::model
