// A subset of an installed face written into a document as a Type 0 font
// with the Identity-H encoding: the subset's program (HarfBuzz's
// subsetter), its widths, a descriptor and a ToUnicode map, so that text
// set in it shows and reads back as the characters it was made for. Two
// bytes per character code: the glyph's CID for CID-keyed CFF outlines
// (embedded as bare CFF), the subset's glyph index for all others.
//
// Thread-safety: any thread may embed into a document it alone holds.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "fonts/installed_faces.hpp"

namespace vl::fonts {

struct EmbeddedGlyph {
  std::uint16_t code = 0;
  double width = 0;  // thousandths of an em
};

struct EmbeddedFont {
  cos::ObjectId font;
  // The characters of the face the subset shows; a character the face's
  // file turned out not to have is left out.
  std::unordered_map<char32_t, EmbeddedGlyph> glyphs;
};

// Embeds the subset of the face for its characters. The error says why no
// subset could be made (the file unreadable, no subsetter, no usable face).
base::Result<EmbeddedFont, std::string> embed_face_subset(cos::Document& document, const InstalledFace& face);

// The code as a PDF hexadecimal string body, four digits a code.
void append_code_hex(std::string& out, std::uint16_t code);

}  // namespace vl::fonts
