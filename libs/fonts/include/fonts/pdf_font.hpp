// fonts::PdfFont: a font of the document (simple, Type3 or Type0/CID) read
// for measuring and for its text: how string bytes split into codes, which
// CID a code selects, how wide a code is, the Unicode text of codes, and
// new text encoded into string bytes for this very font.
//
// Loading never fails: missing or damaged values give stated defaults, so
// measuring always has an answer. A font is immutable once loaded; any
// number of threads may use one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "cos/resolve.hpp"
#include "fonts/cmap.hpp"
#include "fonts/range_index.hpp"
#include "fonts/unicode_cmap.hpp"
#include "fonts/unicode_map.hpp"

namespace vl::fonts {

namespace detail {
struct CidUnicodeData;
}

// How string bytes split into codes.
struct CodeSpace {
  enum class Kind {
    OneByte,  // every byte is a code (simple fonts)
    TwoByte,  // every two bytes are a code (Identity-H/V and the like)
    Ranges,   // by the ranges below
  };
  Kind kind = Kind::OneByte;
  // Kind Ranges only: non-empty, sorted by ascending byte length (equal
  // lengths in file order).
  std::vector<CodeSpaceRange> ranges;
};

// CIDs first_cid..last_cid of one width (glyph-space units), from /W.
struct WidthRange {
  std::uint32_t first_cid = 0;
  std::uint32_t last_cid = 0;
  double width = 0;
};

// Width estimate by family for simple fonts without /Widths; None means the
// default width applies.
enum class WidthClass : std::uint8_t { Sans = 0, Serif = 1, Mono = 2, Symbolic = 3, None = 255 };

// One code of a string and the number of bytes it was read from.
struct CharCode {
  std::uint32_t code = 0;
  std::size_t length = 0;
  bool operator==(const CharCode&) const = default;
};

class PdfFont {
 public:
  // The font assumed when a font resource is missing: Helvetica-like, one
  // byte per code, widths estimated from the standard font, codes 32..127
  // standing for the characters of the same number.
  static PdfFont default_font();
  // Reads the font dictionary, following references anywhere in it.
  static PdfFont load(const cos::Document& document, const cos::Dictionary& font);

  // Codes of the string in order; a trailing partial code takes the bytes
  // that are left.
  std::vector<CharCode> char_codes(base::ByteSpan bytes) const;
  // The CID a code selects: the code itself without an embedded CMap, else
  // through its first covering CID range (0 when none covers it).
  std::uint32_t code_to_cid(std::uint32_t code) const;
  // Advance of the code in em (multiply by the font size).
  double char_width(std::uint32_t code) const;
  // Word spacing applies: the single-byte code 32.
  static bool is_word_space(std::uint32_t code, std::size_t length);
  // Whether the font can draw the code (checked before text is encoded).
  bool has_glyph(std::uint32_t code) const;

  // Unicode text of one code (ToUnicode, else the encoding), or none. A
  // font encoded by a Unicode CMap answers the code's own character; a CID
  // font of an Adobe CJK collection without a ToUnicode CMap answers from
  // the collection's CID-to-Unicode table.
  std::optional<std::string> to_unicode(std::uint32_t code) const;
  // The form of the Unicode CMap that encodes the font (UniJIS-UCS2-H …),
  // none for any other encoding.
  const std::optional<CmapEncoding>& unicode_cmap() const { return unicode_cmap_; }
  // The character such a CMap gives the code, whatever ToUnicode says;
  // none without one or for a code that is no character of its form.
  std::optional<char32_t> cmap_char(std::uint32_t code) const;
  // Text of a string; codes without text contribute nothing.
  std::string decode(base::ByteSpan bytes) const;
  // The code's text is exactly ch and the font has a glyph for it.
  bool can_encode(std::uint32_t code, char32_t ch) const;
  // The text as string bytes of this font, each character written with the
  // lowest code that shows it, every code in bytes_per_code bytes; none
  // when some character has no usable code.
  std::optional<base::ByteVec> encode(std::string_view text) const;

  // /BaseFont as written (subset tag included).
  const std::string& base_font() const { return base_font_; }
  bool composite() const { return composite_; }
  bool subset() const { return subset_; }
  bool bold() const { return bold_; }
  bool italic() const { return italic_; }
  const CodeSpace& code_space() const { return code_space_; }
  // Code length used when text is encoded into this font.
  unsigned bytes_per_code() const { return bytes_per_code_; }
  std::uint32_t first_char() const { return first_char_; }
  // Entry i belongs to code first_char + i (glyph-space units).
  const std::vector<double>& widths() const { return widths_; }
  const std::unordered_map<std::uint32_t, double>& cid_widths() const { return cid_widths_; }
  const std::vector<WidthRange>& width_ranges() const { return width_ranges_; }
  const std::vector<CidRange>& cid_ranges() const { return cid_ranges_; }
  double default_width() const { return default_width_; }
  // Glyph space to text space: 0.001, or FontMatrix[0] of a Type3 font.
  double scale() const { return scale_; }
  double ascent() const { return ascent_; }    // em
  double descent() const { return descent_; }  // em, negative
  WidthClass width_class() const { return width_class_; }
  const UnicodeMap& unicode() const { return unicode_; }
  // Whether some code has text at all: a ToUnicode map or encoding entry,
  // a Unicode CMap, or a CJK collection's table.
  bool has_text_map() const {
    return !unicode_.singles().empty() || !unicode_.ranges().empty() || unicode_cmap_ || cid_unicode_ != nullptr;
  }

 private:
  PdfFont() = default;

  // Subtype, widths, code space, descriptor metrics and style flags;
  // answers the subtype.
  std::string read_dictionary(const cos::Document& document, const cos::Dictionary& font);
  void read_composite(const cos::Document& document, const cos::Dictionary& font,
                      cos::Resolved<cos::Dictionary>& descriptor);
  void read_simple(const cos::Document& document, const cos::Dictionary& font, std::string_view subtype,
                   cos::Resolved<cos::Dictionary>& descriptor);
  void read_descriptor(const cos::Document& document, const cos::Dictionary& descriptor, bool type3);
  // Width of a code that has no /Widths entry, by width class.
  double estimated_width(std::uint32_t code) const;
  // The /Widths entry of a simple font's code, if it has one.
  const double* simple_width(std::uint32_t code) const;

  std::string base_font_;
  bool composite_ = false;
  bool subset_ = false;
  bool bold_ = false;
  bool italic_ = false;
  CodeSpace code_space_;
  unsigned bytes_per_code_ = 1;
  std::uint32_t first_char_ = 0;
  std::vector<double> widths_;
  std::unordered_map<std::uint32_t, double> cid_widths_;
  std::vector<WidthRange> width_ranges_;
  std::vector<CidRange> cid_ranges_;
  // Built from the two lists above once they are read.
  RangeIndex width_index_;
  RangeIndex cid_index_;
  double default_width_ = 500;
  double scale_ = 0.001;
  double ascent_ = 0.9;
  double descent_ = -0.25;
  WidthClass width_class_ = WidthClass::Sans;
  UnicodeMap unicode_;
  std::optional<CmapEncoding> unicode_cmap_;
  // The CID-to-Unicode table of the font's collection, when its codes
  // select CIDs exactly (Identity-H/V or an embedded CMap) and it has no
  // ToUnicode mappings; null otherwise.
  const detail::CidUnicodeData* cid_unicode_ = nullptr;
};

}  // namespace vl::fonts
