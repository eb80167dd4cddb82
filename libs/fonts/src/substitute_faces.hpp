// The faces that stand in for fonts a document does not embed: the URW
// base 35 fonts by family and style, and the CJK faces of the face
// table by character collection.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "fonts/font_program.hpp"
#include "fonts/script_faces.hpp"

namespace vl::fonts::detail {

// The URW families, each with its four styles (or one).
enum class UrwFamily {
  Sans,        // Nimbus Sans: Helvetica, Arial
  Serif,       // Nimbus Roman: Times, Times New Roman
  Mono,        // Nimbus Mono PS: Courier, Courier New
  Symbol,      // Standard Symbols PS
  Dingbats,    // D050000L: ZapfDingbats
  SansNarrow,  // Nimbus Sans Narrow: Helvetica-Narrow, Arial Narrow
  Bookman,     // URW Bookman
  Schoolbook,  // C059: New Century Schoolbook
  Palatino,    // P052: Palatino, Book Antiqua
  AvantGarde,  // URW Gothic: ITC Avant Garde, Century Gothic
  Chancery,    // Z003: ITC Zapf Chancery
};

struct UrwChoice {
  UrwFamily family = UrwFamily::Sans;
  bool bold = false;
  bool italic = false;
};

// The program's table of URW faces; the face's family is the file name
// without extension ("NimbusSans-Bold").
std::span<const Face> standard_faces();
const Face* standard_face(std::string_view stem);

// Family by the font's name, else by its flags; style from the query.
UrwChoice choose_urw(const FontQuery& query);
// Whether a stand-in of the family reads codes without a named base
// encoding through StandardEncoding: all but the symbol faces, which keep
// their built-in encoding.
bool reads_standard_encoding(UrwFamily family);
// "NimbusSans-BoldItalic" and so on.
std::string_view urw_stem(const UrwChoice& choice);

// Lower-case letters and digits of the name after its subset tag.
std::string normalised_font_name(std::string_view name);

// A CJK face for a CID font of the Adobe-Japan1, -GB1, -CNS1 or -Korea1
// collections; none for other fonts or without CJK faces.
std::optional<ResolvedFace> cjk_substitute(const FontQuery& query);

}  // namespace vl::fonts::detail
