// Bounds on walking a hostile form's field tree.
#pragma once

#include <cstddef>

namespace vl::sign {

// Real forms nest a handful of levels; deeper trees are cycles or attacks.
inline constexpr std::size_t kMaxFieldDepth = 64;
// Far above any real form; bounds the work a crafted /Kids array can cause.
inline constexpr std::size_t kMaxFieldNodes = 100'000;

}  // namespace vl::sign
