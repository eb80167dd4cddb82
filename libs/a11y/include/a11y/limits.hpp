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
// Elements of the checker's tree record; later kids are not read.
inline constexpr std::size_t kMaxTreeElements = 2'000'000;
// Figure elements gathered for the figure list and its edits.
inline constexpr std::size_t kMaxFigureWalk = 1'000'000;
// Nesting of form XObjects the content scan follows below the page.
inline constexpr int kMaxFormDepth = 12;
// Form scans per page that could not reuse an earlier one; forms met later
// are not followed.
inline constexpr std::size_t kMaxFormScans = 100'000;
// Findings kept per rule; the rest are counted in one more finding.
inline constexpr std::size_t kMaxFindings = 200;
// Entries and kids of the parent tree read for the annotation rules; later
// ones are not read.
inline constexpr std::uint64_t kMaxParentTreeItems = 2'000'000;
// Parent links followed for a form field's full name.
inline constexpr int kMaxFieldNameDepth = 64;
// Cells a table span counts for at most.
inline constexpr std::uint32_t kMaxTableSpan = 10'000;
// Columns that cells spanning several rows mark covered, per table; past
// it, later row spans are not followed.
inline constexpr std::uint64_t kMaxTableSpanUpdates = 10'000'000;

}  // namespace vl::a11y
