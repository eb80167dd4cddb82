// How the one-byte codes of a simple font select glyphs of its program:
// each code's glyph name from the encoding (base encoding and /Differences),
// then the program's names, character maps and built-in encoding in the
// order that suits its format.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cos/document.hpp"
#include "cos/object.hpp"
#include "fonts/parsed_font.hpp"

namespace vl::fonts::detail {

struct CodeNames {
  // Entry c names the glyph of code c; empty for none (the program's own
  // encoding decides).
  std::array<std::string, 256> names;
  // The name came from /Differences, so it outranks the code itself.
  std::array<bool, 256> from_differences{};
};

// implicit_standard: codes without a named base encoding read through
// StandardEncoding (unembedded and TrueType fonts that are not symbolic);
// otherwise the program's built-in encoding applies to them.
CodeNames code_names(const cos::Document& document, const cos::Dictionary& font, bool implicit_standard);

// The glyph of every code 0..255 (0: none). symbolic: the descriptor's
// Symbolic flag, which makes TrueType codes look first at the (3,0) map.
std::vector<std::uint32_t> simple_glyphs(const ParsedFont& face, const CodeNames& names, bool symbolic);

}  // namespace vl::fonts::detail
