// Bounds of optimisation: what a hostile page tree, form nesting, name
// tree or image can make a step read or hold.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vl::optimize {

// Images: larger images are left as they are (the bound on one image's
// memory).
inline constexpr std::uint64_t kMaxImagePixels = 80'000'000;
// Images: forms nested deeper below the page are not looked into.
inline constexpr unsigned kMaxImageFormDepth = 12;
// Images: a form already scanned is scanned again only this deep or less.
inline constexpr unsigned kRescanFormDepth = 4;
// Images: page-tree nodes looked at for a page's resources.
inline constexpr unsigned kMaxResourceNodes = 64;
// Images: re-encoding alone is not tried below this many pixels.
inline constexpr std::uint64_t kMinRecompressPixels = 4096;

// Unused XObjects: more decoded stream data than this and the step removes
// nothing.
inline constexpr std::uint64_t kMaxScannedBytes = std::uint64_t{2} << 30;

// Links: name-tree levels below this are not read.
inline constexpr unsigned kMaxNameTreeDepth = 64;
// Links: outline items handled at most.
inline constexpr std::uint64_t kMaxOutlineItems = 100000;

// Flate: unencoded streams shorter than this are left alone.
inline constexpr std::size_t kMinFlateBytes = 64;

// Audit: forms below this many levels of resources are left to the walks.
inline constexpr unsigned kMaxAuditFormDepth = 64;

}  // namespace vl::optimize
