#pragma once

#include <cstdint>

namespace vl::filters {

// Default and ceiling of every decode's output limit: a small compressed
// stream must not expand without bound.
inline constexpr std::uint64_t kMaxDecodeLimit = 1073741824;  // 1 GiB

}  // namespace vl::filters
