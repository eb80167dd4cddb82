// Bounds of the PDF file layer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "filters/limits.hpp"

namespace vl::cos {

// Deepest nesting the parser follows (depths 0..128): bounds recursion.
inline constexpr std::uint32_t kMaxNestingDepth = 128;

// Default and ceiling of every stream decode: a small stream cannot expand without bound.
inline constexpr std::uint64_t kDecodeLimit = filters::kMaxDecodeLimit;

// Longest page-label numeral produced: a label is shown and stored as text.
inline constexpr std::size_t kPageLabelCap = 1024;

}  // namespace vl::cos
