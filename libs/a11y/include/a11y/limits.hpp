// Bounds the accessibility library keeps whatever a document's tag tree
// holds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vl::a11y {

// Role-map lookups from one structure type before the name reached counts.
inline constexpr int kMaxRoleMapSteps = 12;
// Nesting of tag-tree values visited; deeper values are skipped.
inline constexpr std::size_t kMaxTagDepth = 256;
// Values visited in one heading collection; later ones are skipped.
inline constexpr std::uint64_t kMaxTagVisits = 1'000'000;
inline constexpr std::size_t kMaxHeadings = 10'000;
// Marked-content text gathered for one heading title, and per MCID of a
// page (bytes): hostile content can't grow a title without bound.
inline constexpr std::size_t kMaxTitleSourceBytes = 1023;
inline constexpr std::size_t kMaxMcidTextBytes = 1024;
// Characters kept of a heading title.
inline constexpr std::size_t kMaxTitleChars = 256;

}  // namespace vl::a11y
