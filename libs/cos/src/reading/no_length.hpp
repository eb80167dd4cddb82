// The length resolver that finds nothing: stream data whose /Length is a
// reference is then delimited by its "endstream" keyword. Used where no
// other object may be loaded (cross-reference streams, header searches).
#pragma once

#include <cstdint>
#include <optional>

#include "cos/indirect_object.hpp"

namespace vl::cos::detail {

inline const LengthResolver kNoLength = [](ObjectId) { return std::optional<std::int64_t>(); };

}  // namespace vl::cos::detail
