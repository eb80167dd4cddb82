// Bounds of the PDF file layer: parsing, reading a document and saving one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "filters/limits.hpp"

namespace vl::cos {

// Parsing.

// Deepest nesting the parser follows (depths 0..128): bounds recursion.
inline constexpr std::uint32_t kMaxNestingDepth = 128;
// Default and ceiling of every stream decode: a small stream cannot expand without bound.
inline constexpr std::uint64_t kDecodeLimit = filters::kMaxDecodeLimit;
// Longest page-label numeral produced: a label is shown and stored as text.
inline constexpr std::size_t kPageLabelCap = 1024;

// Reading a document.

// Bytes of the file's start searched for the header: the search cost must not grow with the file.
inline constexpr std::size_t kHeaderSearchWindow = 1024;
// Bytes searched for a first " obj" in a file without a header, for the same reason.
inline constexpr std::size_t kHeaderlessObjSearchWindow = 4096;
// Bytes of the file's end searched for startxref, for the same reason.
inline constexpr std::size_t kStartxrefSearchWindow = 4096;
// Sections read in one cross-reference chain: a crafted /Prev chain ends.
inline constexpr std::size_t kMaxXrefSections = 10000;
// Entries one classic table subsection may announce: bounds a bogus count.
inline constexpr std::int64_t kMaxXrefSubsectionEntries = 10000000;
// Bytes of one cross-reference stream field: rows stay within 24 bytes.
inline constexpr std::int64_t kMaxXrefFieldWidth = 8;
// Decoded rows of one cross-reference stream (times the row width): bounds a bogus /Size or /Index.
inline constexpr std::uint64_t kMaxXrefStreamRows = 8388607;
// Pairs read from one object stream's header: bounds a bogus /N.
inline constexpr std::int64_t kMaxObjectStreamMembers = 1000000;
// Loads nested on one thread (reference chains, /Length, object streams): stops cycles and runaway nesting.
inline constexpr std::size_t kMaxNestedLoads = 32;
// References followed from one value to a direct object: a cycle or a crafted chain ends.
inline constexpr std::size_t kMaxReferenceChain = 32;
// Parsed bytes per file byte the object-header and trailer searches may spend: hostile headers cost linear time.
inline constexpr std::uint64_t kHeaderSearchBudgetFactor = 4;
// Floor of that budget, so that small files are still searched in full.
inline constexpr std::uint64_t kHeaderSearchBudgetFloor = 1 << 20;
// Bytes the parsed-object cache of a document (and its copies) holds, as measured when an
// object is stored: reading every object of a very large file stays bounded.
inline constexpr std::uint64_t kObjectCacheBytes = std::uint64_t{64} << 20;
// Bytes of decoded object streams a document keeps, for the same reason.
inline constexpr std::uint64_t kObjectStreamCacheBytes = std::uint64_t{64} << 20;
// Bytes of read failures a document remembers, for the same reason.
inline constexpr std::uint64_t kFailureCacheBytes = std::uint64_t{8} << 20;
// Locks of each of those caches: threads reading one document rarely wait for each other.
inline constexpr std::size_t kCacheShards = 16;
// Bytes of parsed objects a walk over a document (a snapshot) keeps: the first ones read stay,
// so a save that reads every object twice in one order parses what fits only once.
inline constexpr std::uint64_t kSnapshotObjectCacheBytes = std::uint64_t{64} << 20;
// Bytes of decoded object streams a snapshot keeps: members of one stream are read together.
inline constexpr std::uint64_t kSnapshotStreamCacheBytes = std::uint64_t{8} << 20;

// Numbering added objects.

// How far past the numbers a file holds a /Size claim or a reference to a
// missing object is kept clear for: a session adds fewer objects than this,
// and keeping clear of one further out would only use up the number space.
inline constexpr std::uint32_t kNumberReach = 1u << 24;

// Saving.

// Members of one written object stream: a reader decodes a whole object stream to reach one member.
inline constexpr std::uint32_t kObjectStreamMembers = 100;
// Body bytes of one written object stream, for the same reason.
inline constexpr std::size_t kObjectStreamBody = 8388608;

}  // namespace vl::cos
