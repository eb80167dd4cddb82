// Bounds of the PDF/A check and fix.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vl::preflight {

// Decoded content streams and XMP are read up to this many bytes, the file
// layer's own bound on one stream.
inline constexpr std::uint64_t kMaxDecodedBytes = std::uint64_t{1} << 30;
// Dictionaries and arrays inside one object are examined this deep: deeper
// values are damage or an attack, not document structure.
inline constexpr std::size_t kMaxNestingDepth = 64;
// Forms, patterns and glyph procedures inside each other are followed this
// deep when the content is scanned for colour.
inline constexpr std::size_t kMaxContentDepth = 32;

}  // namespace vl::preflight
