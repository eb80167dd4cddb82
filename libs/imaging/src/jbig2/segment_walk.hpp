// Walks the segment headers of an embedded JBIG2 stream. jbig2dec waits
// silently for the rest of a segment whose data is cut off; the walk finds
// that segment so the decode can say so.
#pragma once

#include <cstdint>
#include <optional>

#include "base/bytes.hpp"

namespace vl::imaging::detail {

// The number of the segment whose header or data runs past the end, if
// any. Stops quietly at a segment of unknown length (which only an
// immediate generic region may have).
std::optional<std::uint32_t> cut_off_segment(base::ByteSpan data);

}  // namespace vl::imaging::detail
