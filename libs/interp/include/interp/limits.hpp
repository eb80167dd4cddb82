// Bounds of the content interpreter: what one hostile page can make it do.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vl::interp {

// Operators interpreted per page, forms, patterns and glyph programs
// included: a page of endless operators ends.
inline constexpr std::uint64_t kMaxOperators = 20'000'000;
// Nesting of forms, patterns, Type3 glyphs, soft masks and annotation
// appearances inside one another: recursion ends.
inline constexpr std::uint32_t kMaxNesting = 32;
// Graphics states saved at once: unbalanced q operators cannot grow the
// stack without bound.
inline constexpr std::uint32_t kMaxSaveDepth = 4096;
// Segments of one path: a path that could not be drawn in any time is cut.
inline constexpr std::uint64_t kMaxPathSegments = 5'000'000;
// Bytes of decoded content (content streams, forms, glyph programs,
// patterns) per page: a decompression bomb ends.
inline constexpr std::uint64_t kMaxDecodedContent = std::uint64_t{512} << 20;
// Image pixels per page (width × height summed over every image drawn).
inline constexpr std::uint64_t kMaxImagePixels = std::uint64_t{1} << 30;
// Operators between two looks at the cancel flag: cheap to check, quick to stop.
inline constexpr std::uint32_t kCancelCheckInterval = 1024;
// Glyphs drawn per page: text bombs (a TJ of a million glyphs, repeated) end.
inline constexpr std::uint64_t kMaxGlyphs = 10'000'000;
// Triangles and patches read from one mesh shading: a million fill a page
// with elements of a few pixels; more only costs time.
inline constexpr std::size_t kMaxMeshElements = std::size_t{1} << 20;
// Triangles one mesh is cut into for drawing (patches become small
// triangles), and pixels its triangles may touch: overlapping triangles
// cannot make one shading cost without bound.
inline constexpr std::size_t kMaxMeshTriangles = std::size_t{1} << 22;
inline constexpr std::uint64_t kMaxMeshPixelVisits = std::uint64_t{1} << 28;

// What one run may spend; the session copies it into the settings.
struct Limits {
  std::uint64_t operators = kMaxOperators;
  std::uint32_t nesting = kMaxNesting;
  std::uint32_t save_depth = kMaxSaveDepth;
  std::uint64_t path_segments = kMaxPathSegments;
  std::uint64_t decoded_content = kMaxDecodedContent;
  std::uint64_t image_pixels = kMaxImagePixels;
  std::uint64_t glyphs = kMaxGlyphs;
};

}  // namespace vl::interp
