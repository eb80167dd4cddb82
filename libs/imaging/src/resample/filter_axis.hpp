// The Catmull-Rom filter tables of one axis, in 2.14 fixed point.
#pragma once

#include <cstdint>
#include <optional>

#include "imaging/resample.hpp"

namespace vl::imaging::detail {

inline constexpr int kWeightBits = 14;

// The most source pixels one target pixel can use along an axis of
// `source` pixels resampled to `target` (both at least 1).
std::uint32_t max_taps(std::uint32_t source, std::uint32_t target);

// Bytes of the tables build_axis makes, or nothing on overflow; 0 for an
// axis that does not change.
std::optional<std::uint64_t> axis_table_bytes(std::uint32_t source, std::uint32_t target);

// The tables; false when allocation failed.
bool build_axis(std::uint32_t source, std::uint32_t target, FilterAxis& axis);

}  // namespace vl::imaging::detail
