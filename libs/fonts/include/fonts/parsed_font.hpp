// A TrueType, OpenType, CFF or Type 1 font file parsed for what the program
// draws with it: the character maps, glyph names, advances, metrics and
// unhinted glyph outlines at the default instance. Values are in font units
// except where a function says it normalises them.
// Not for concurrent use: the parser keeps one glyph slot per font, so each
// thread parses its own (parsing is cheap; tables load lazily).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"

namespace vl::fonts {

// Receives the drawing commands of one glyph outline, in font units.
class OutlineSink {
 public:
  virtual ~OutlineSink() = default;
  virtual void move_to(double x, double y) = 0;
  virtual void line_to(double x, double y) = 0;
  virtual void quad_to(double x1, double y1, double x, double y) = 0;
  virtual void cubic_to(double x1, double y1, double x2, double y2, double x, double y) = 0;
  virtual void close() = 0;
};

// How the font file stores its glyphs.
enum class FontFormat {
  TrueType,     // glyf outlines, bare or in a collection
  OpenTypeCff,  // an sfnt file with CFF outlines
  Cff,          // a bare CFF font (FontFile3 Type1C or CIDFontType0C)
  Type1,        // PostScript Type 1 (PFA or PFB)
  CidType1,     // PostScript CID-keyed Type 1
  Other,
};

// A character map of the font by platform and encoding (3,1 is Windows
// Unicode, 3,0 Windows symbol, 1,0 Mac OS roman; Type 1 and bare CFF fonts
// show their built-in encoding as platform 7).
struct CharmapId {
  std::uint16_t platform = 0;
  std::uint16_t encoding = 0;
  bool operator==(const CharmapId&) const = default;
};

// Units per em of normalised outlines and advances.
inline constexpr double kNormalisedUnitsPerEm = 1000;

class ParsedFont {
 public:
  // Face `index` of the file (collections hold several); none when the
  // bytes are not a font or the system's FreeType cannot be opened (it is
  // opened by the first parse). The bytes must outlive the parsed font.
  static std::optional<ParsedFont> parse(base::ByteSpan data, unsigned index = 0);
  // Calls of parse so far in this process, on any thread: a pass that must
  // not load font programs checks that it leaves the count as it was.
  static std::uint64_t parse_count();

  ParsedFont(ParsedFont&&) noexcept;
  ParsedFont& operator=(ParsedFont&&) noexcept;
  ~ParsedFont();

  std::string family() const;
  std::string style() const;
  // units per em as the font states it (0 for fonts without one).
  std::uint32_t units_per_em() const;
  std::uint32_t glyph_count() const;
  // Ascent and descent of the default instance (typographic metrics when
  // the font asks for them, else the horizontal header's).
  double ascent() const;
  double descent() const;

  // The glyph of a character in the font's Unicode character map.
  std::optional<std::uint32_t> glyph_index(char32_t ch) const;
  // Horizontal advance; none when the font gives none for the glyph.
  std::optional<double> advance(std::uint32_t glyph) const;
  // True when the glyph has an outline with at least one contour.
  bool has_outline(std::uint32_t glyph) const;
  // Draws the glyph's outline unhinted into sink; false (nothing drawn)
  // when the glyph has no outline.
  bool draw(std::uint32_t glyph, OutlineSink& sink) const;

  FontFormat format() const;
  // A bare CID-keyed CFF or CID Type 1 font, whose glyph indices are CIDs;
  // also an OpenType font with CID-keyed CFF outlines (see glyph_cid).
  bool cid_keyed() const;
  // The CID of a glyph of an OpenType font with CID-keyed CFF outlines.
  std::optional<std::uint32_t> glyph_cid(std::uint32_t glyph) const;
  // The glyph of that name (post table, CFF charset or Type 1 CharStrings);
  // none for fonts without names and for unknown names other than .notdef.
  std::optional<std::uint32_t> glyph_by_name(std::string_view name) const;
  // The glyph's name, empty when the font has none.
  std::string glyph_name(std::uint32_t glyph) const;
  std::vector<CharmapId> charmaps() const;
  // The glyph a code selects in one character map; none when the font has
  // no such map or the map gives no glyph.
  std::optional<std::uint32_t> glyph_in_charmap(CharmapId charmap, std::uint32_t code) const;
  // Draws the glyph's outline unhinted at kNormalisedUnitsPerEm units per
  // em, with the font's own FontMatrix applied; false when it has none.
  bool draw_normalised(std::uint32_t glyph, OutlineSink& sink) const;
  // The glyph's horizontal advance in the same units.
  std::optional<double> normalised_advance(std::uint32_t glyph) const;

 private:
  struct Impl;
  explicit ParsedFont(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vl::fonts
