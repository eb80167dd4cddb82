// Bounds of reading a document: its cross-reference data, object streams,
// nested loads and bounded enumeration.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vl::cos {

// The header and startxref searches look only this far into either end of a
// file: their cost must not grow with the file.
inline constexpr std::size_t kHeaderSearchWindow = 1024;
inline constexpr std::size_t kHeaderlessObjSearchWindow = 4096;
inline constexpr std::size_t kStartxrefSearchWindow = 4096;

// Sections read in one cross-reference chain: a crafted /Prev chain ends.
inline constexpr std::size_t kMaxXrefSections = 10000;
// Entries one classic table subsection may announce: bounds a bogus count.
inline constexpr std::int64_t kMaxXrefSubsectionEntries = 10000000;
// Bytes of one cross-reference stream field: rows stay within 24 bytes.
inline constexpr std::int64_t kMaxXrefFieldWidth = 8;
// Decoded rows of one cross-reference stream (times the row width).
inline constexpr std::uint64_t kMaxXrefStreamRows = 8388607;

// Pairs read from one object stream's header: bounds a bogus /N.
inline constexpr std::int64_t kMaxObjectStreamMembers = 1000000;

// Loads nested on one thread (reference chains, /Length, object streams):
// stops cycles and runaway nesting.
inline constexpr std::size_t kMaxNestedLoads = 32;

// Work of the object-header searches and the trailer search of one file, in
// parsed bytes per byte of the file (plus a floor): crafted files whose
// headers all fail to parse cost linear time.
inline constexpr std::uint64_t kHeaderSearchBudgetFactor = 4;
inline constexpr std::uint64_t kHeaderSearchBudgetFloor = 1 << 20;

// Bounded enumeration keeps each snapshot cache under these after a read.
inline constexpr std::uint64_t kSnapshotCacheBytes = 8388608;
inline constexpr std::size_t kSnapshotCacheEntries = 128;
// Nesting depth down to which an object's size is measured for trimming.
inline constexpr std::uint32_t kApproximateSizeDepth = 4;

}  // namespace vl::cos
