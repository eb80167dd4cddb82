// Type 1 programs as documents embed them: PFB files with their segment
// headers, PFA text, and either with junk before the program's start.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/bytes.hpp"

namespace vl::fonts::detail {

// The program as one run of bytes that FreeType reads: PFB segments (0x80,
// type, four-byte little-endian length) joined without their headers, a
// segment longer than the bytes left cut at the end; bytes before "%!" left
// out. Other input is returned as it is.
base::ByteVec type1_program(base::ByteSpan bytes);

// The glyph names of the codes the built-in encoding of a program
// (type1_program's form) gives, as the clear text before its encrypted part
// sets /Encoding from "dup code /name put"; none when it is the standard
// encoding or not found.
std::optional<std::vector<std::pair<std::uint8_t, std::string>>> type1_builtin_encoding(base::ByteSpan program);

}  // namespace vl::fonts::detail
