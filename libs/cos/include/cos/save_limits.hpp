// Bounds of what a save writes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vl::cos {

// Members of one written object stream: a reader decodes a whole object
// stream to reach one member, so each stays small.
inline constexpr std::uint32_t kObjectStreamMembers = 100;
// Body bytes of one written object stream, for the same reason.
inline constexpr std::size_t kObjectStreamBody = 8388608;

}  // namespace vl::cos
