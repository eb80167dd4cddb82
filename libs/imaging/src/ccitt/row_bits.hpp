// Turns a row given by its changing elements into packed bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vl::imaging::detail {

// changes: positions where the colour changes, first to black, then to
// white, and so on, ascending and below `columns`. Writes stride bytes to
// `row`: black pixels as 1 bits when black_is_1, else as 0 bits; the bits
// past the last column are 0.
void write_row_bits(const std::vector<std::int32_t>& changes, std::uint32_t columns, bool black_is_1,
                    std::uint8_t* row);

}  // namespace vl::imaging::detail
