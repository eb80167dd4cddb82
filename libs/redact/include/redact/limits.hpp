// Bounds of redaction: what a hostile page, form nesting, image, outline,
// structure tree or term list can make applying, sanitising or the search
// for leftovers read or hold.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vl::redact {

// Terms: lines trimmed, cut to 256 characters, blank and repeated ones
// dropped; at most 1000 terms, in order of first appearance.
inline constexpr std::size_t kMaxTerms = 1000;
inline constexpr std::size_t kMaxTermLength = 256;

// Content: forms nested deeper than this are removed (apply) or left
// (verify): the bound on recursion, also for a form that draws itself.
inline constexpr std::uint64_t kMaxFormDepth = 12;
// Images: above this many pixels an image is removed instead of edited:
// the bound on the memory and time of hostile images.
inline constexpr std::uint64_t kMaxImagePixels = 67108864;

// Structure: distinct structure objects followed: bounds the walk of
// damaged trees.
inline constexpr std::size_t kMaxStructureVisited = 2000000;

// Sanitising: chains of outline items end after this many, and deeper
// items are not counted: the bounds on a looping or hostile outline.
inline constexpr std::uint64_t kMaxOutlineItems = 100000;
inline constexpr std::uint64_t kMaxOutlineDepth = 64;
// Sanitising: name tree levels below this are not counted.
inline constexpr std::uint64_t kMaxNameTreeDepth = 32;

// Leftovers: bounds on what the search reads of one item; a larger one is
// reported as not searched.
inline constexpr std::uint64_t kMaxMetadataSearched = std::uint64_t{1} << 20;
inline constexpr std::uint64_t kMaxAttachmentSearched = std::uint64_t{16} << 20;
inline constexpr std::uint64_t kMaxScriptSearched = std::uint64_t{256} << 10;
// Leftovers: all of an XFA form's packets together.
inline constexpr std::uint64_t kMaxXfaSearched = std::uint64_t{16} << 20;
// Leftovers: tooltips past this many are not read: a form rarely has a
// thousand.
inline constexpr std::uint64_t kMaxTooltipsSearched = 100'000;
// Leftovers: references followed below a document information value:
// pdfTeX's info dictionary of the imported file nests one level.
inline constexpr unsigned kMaxInfoStringDepth = 4;

}  // namespace vl::redact
