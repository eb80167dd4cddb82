// Tile-part lengths (Psot) that run past the end of the data. OpenJPEG,
// reading leniently so that cut-off codestreams decode as far as they go,
// still grows its tile buffer by the declared length: a tile-part saying it
// holds 4 GB asks for 4 GB. Such a length is shortened to what is there
// before OpenJPEG reads the stream.
#pragma once

#include <optional>

#include "base/bytes.hpp"

namespace vl::imaging::detail {

// A copy of `data` (a bare codestream or a JP2 file) whose tile-parts that
// run past the end end at the end; nothing when every one fits.
std::optional<base::ByteVec> with_tile_parts_in_data(base::ByteSpan data);

}  // namespace vl::imaging::detail
