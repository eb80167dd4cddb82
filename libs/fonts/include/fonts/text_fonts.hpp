// How text the program writes itself is set: the characters of
// WinAnsiEncoding in the standard Helvetica, the others in subsets of
// installed faces embedded with ToUnicode maps (so they show and read back
// as themselves), any that no installed face has as "?" in Helvetica. The
// caller names the fonts in its resources: the Helvetica first, then the
// embedded fonts in the order of embedded().
//
// Thread-safety: a value once made; any thread may read it.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cos/document.hpp"
#include "fonts/embedded_font.hpp"

namespace vl::fonts {

class TextFonts {
 public:
  // Helvetica alone: every character outside WinAnsiEncoding is "?".
  TextFonts() = default;
  // Looks the installed faces up once for all the characters of the text
  // that need them and embeds their subsets into the document; a text all
  // in WinAnsiEncoding leaves the document alone.
  TextFonts(cos::Document& document, std::string_view text);

  // Thousandths of an em.
  double width(char32_t c) const;
  // The characters' widths summed, in thousandths of an em.
  double text_width(std::string_view text) const;

  // The text as text operators, "/name size Tf" between runs of different
  // fonts (names[0] the Helvetica, names[k] the k-th embedded font;
  // size_text the font size as written); `current` is the font in use
  // before and after, 0 for the Helvetica. An empty text is "() Tj".
  void append_line(std::string& content, std::string_view line, std::span<const std::string> names,
                   std::string_view size_text, std::size_t& current) const;

  const std::vector<cos::ObjectId>& embedded() const { return fonts_; }

  // The warning for characters shown as "?", if any.
  std::optional<std::string> warning() const;

 private:
  struct Glyph {
    std::size_t font;  // 1 for the first embedded font
    EmbeddedGlyph glyph;
  };
  std::vector<cos::ObjectId> fonts_;
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::vector<char32_t> missing_;
};

}  // namespace vl::fonts
