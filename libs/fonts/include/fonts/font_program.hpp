// fonts::FontProgram: what one font dictionary of a document draws with.
// Either the document's own program (FontFile: Type 1 as PFA or PFB;
// FontFile2: TrueType; FontFile3: Type1C, CIDFontType0C or OpenType) or,
// for an unembedded font or an embedded program that cannot be read, a
// substitute face: the 14 standard fonts and their aliases from the URW
// base 35 fonts, other fonts by their descriptor flags and name, and CJK
// faces for unembedded CID fonts by their character collection. Along with
// the program it keeps how character codes select glyphs (encoding and
// /Differences, symbolic character maps, CIDToGIDMap, CFF charsets).
//
// Loading never fails: an unusable program falls back to a substitute and
// says so in warning(). A program is immutable once loaded and shared by
// any number of threads; each thread draws through its own GlyphSource.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "fonts/parsed_font.hpp"
#include "fonts/pdf_font.hpp"

namespace vl::fonts {

namespace detail {
struct ProgramBuilder;
}

// What the glyphs were read from.
enum class ProgramFormat : std::uint8_t {
  None,      // no program: Type3 fonts (their glyphs are content streams)
  Type1,     // PostScript Type 1, also CID-keyed
  Cff,       // a bare CFF font: Type1C, CIDFontType0C
  TrueType,  // TrueType outlines
  OpenType,  // OpenType with CFF outlines
};

// A font that needs a face of the program's own: what a resolver may
// consider when it chooses one.
struct FontQuery {
  std::string name;         // BaseFont without its subset tag
  std::uint32_t flags = 0;  // /FontDescriptor /Flags (0 without a descriptor)
  double weight = 0;        // /FontWeight, 0 when absent
  bool bold = false;        // from the name, flags and weight (PdfFont::bold)
  bool italic = false;      // from the name, flags and angle (PdfFont::italic)
  bool composite = false;   // a Type0 font
  std::string registry;     // /CIDSystemInfo of a CID font
  std::string ordering;
};

// A face chosen for a query: bytes of a font file and the face's index in
// it. owner keeps the bytes alive (empty for the program's own tables,
// which live as long as the process).
struct ResolvedFace {
  base::ByteSpan data;
  std::shared_ptr<const void> owner;
  unsigned index = 0;
  std::string name;  // shown in warnings, such as "NimbusSans-Bold"
};

// A caller's choice of faces, asked before the built-in one; none passes
// the query on.
using FontResolver = std::function<std::optional<ResolvedFace>(const FontQuery&)>;

// The built-in choice: standard fonts and their aliases by name, CJK faces
// by character collection, other fonts by flags and name. None only when the
// build has none of the faces.
std::optional<ResolvedFace> resolve_builtin_font(const FontQuery& query);

// Whether the name (subset tag allowed) is one of the 14 standard fonts,
// which readers supply themselves: substituting them is no warning.
bool is_standard_font(std::string_view name);

class FontProgram {
 public:
  // Reads the font dictionary (PdfFont::load) and its program, following
  // references anywhere in it. resolver, when set, is asked before the
  // built-in choice for every font that needs a substitute.
  static std::shared_ptr<const FontProgram> load(const cos::Document& document, const cos::Dictionary& font,
                                                 const FontResolver& resolver = {});
  // A program with the face it was read from, which the loading thread's
  // GlyphSource takes over instead of parsing the bytes a second time.
  struct Parsed {
    std::shared_ptr<const FontProgram> program;
    std::optional<ParsedFont> face;
  };
  // The same for a font whose dictionary was read already (PdfFont::load
  // of this very dictionary): text passes read the dictionary first and
  // come back for the program only when a glyph's outline is asked for.
  static Parsed load_parsed(const cos::Document& document, const cos::Dictionary& font,
                            std::shared_ptr<const PdfFont> pdf_font, const FontResolver& resolver = {});
  // The program of PdfFont::default_font (a Helvetica substitute), drawn
  // when a font resource is missing.
  static std::shared_ptr<const FontProgram> default_program();

  const PdfFont& pdf_font() const { return *pdf_font_; }
  const std::shared_ptr<const PdfFont>& shared_pdf_font() const { return pdf_font_; }
  ProgramFormat format() const { return format_; }
  // Drawn with the document's own program.
  bool embedded() const { return embedded_; }
  // Drawn with a face the program chose (unembedded or unusable).
  bool substituted() const { return substituted_; }
  // The substitute's name, or BaseFont for an embedded program.
  const std::string& face_name() const { return face_name_; }
  // BaseFont as written, as warnings name the font: "(unnamed)" without one.
  std::string shown_name() const;
  // Why the font is not drawn as the document meant: empty, or a text such
  // as "font Arial,Bold is not embedded; drawn with NimbusSans-Bold".
  const std::string& warning() const { return warning_; }
  std::uint32_t glyph_count() const { return glyph_count_; }
  // Drawn with a substitute's glyphs picked by CID alone: the font embeds
  // no program and nothing says which characters its codes are, so the
  // glyphs only show where its text stands.
  bool stand_in_glyphs() const { return stand_in_glyphs_; }
  // Whether a font can come to draw stand-in glyphs at all (a composite
  // font that embeds no program, and has no text map or has the Identity
  // ordering, GlyphSource::stands_in), told from its dictionaries without
  // reading a program. pdf_font: PdfFont::load of this very font.
  static bool may_draw_stand_ins(const cos::Document& document, const cos::Dictionary& font, const PdfFont& pdf_font);

 private:
  friend class GlyphSource;

  // How a composite font's CIDs select glyphs.
  enum class CidMapping : std::uint8_t {
    Identity,   // the glyph index is the CID
    Table,      // cid_to_glyph_ (CIDToGIDMap stream, CFF charset)
    ByUnicode,  // a substitute: the code's text through the face's Unicode map
  };

  FontProgram() = default;

  std::shared_ptr<const PdfFont> pdf_font_;
  ProgramFormat format_ = ProgramFormat::None;
  bool embedded_ = false;
  bool substituted_ = false;
  bool stand_in_glyphs_ = false;
  std::string face_name_;
  std::string warning_;
  std::uint32_t glyph_count_ = 0;
  // The font file and its face index; owner_ keeps data_ alive.
  base::ByteSpan data_;
  std::shared_ptr<const void> owner_;
  unsigned face_index_ = 0;
  // Simple fonts: the glyph of each one-byte code (0 for none).
  std::vector<std::uint32_t> simple_glyphs_;
  CidMapping cid_mapping_ = CidMapping::Identity;
  std::vector<std::uint32_t> cid_to_glyph_;
  // ByUnicode: codes are text themselves (a Uni... CMap of any form).
  bool codes_are_unicode_ = false;
  // ByUnicode over the Identity ordering: the CIDs are the missing
  // program's own glyphs, so a code whose text the stand-in has no glyph
  // for is drawn by its CID, as a font without text is.
  bool cid_stand_ins_ = false;

  friend struct detail::ProgramBuilder;
};

}  // namespace vl::fonts
