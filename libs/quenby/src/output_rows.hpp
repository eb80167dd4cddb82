// cairo's rows made into the output's: the background put beneath where
// the page covers pixels whole (as cairo's destination-over would, to the
// byte), and native-endian ARGB words turned into the bytes R G B A, both
// premultiplied, in one pass that reads and writes each pixel once.
#pragma once

#include <cstdint>

namespace vl::quenby::detail {

// One row of w pixels, in place; background (premultiplied ARGB) goes
// beneath the pixels [from, to).
void finish_row(std::uint8_t* row, std::uint32_t w, std::uint32_t from, std::uint32_t to, std::uint32_t background);

}  // namespace vl::quenby::detail
