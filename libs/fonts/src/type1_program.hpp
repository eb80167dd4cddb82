// Type 1 programs as documents embed them: PFB files with their segment
// headers, PFA text, and either with junk before the program's start.
#pragma once

#include "base/bytes.hpp"

namespace vl::fonts::detail {

// The program as one run of bytes that FreeType reads: PFB segments (0x80,
// type, four-byte little-endian length) joined without their headers, a
// segment longer than the bytes left cut at the end; bytes before "%!" left
// out. Other input is returned as it is.
base::ByteVec type1_program(base::ByteSpan bytes);

}  // namespace vl::fonts::detail
