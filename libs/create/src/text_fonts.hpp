// How a new text document's characters are set: those of WinAnsiEncoding
// in the standard Helvetica (F1), the others in subsets of installed faces
// (F2 on), any that no installed face has as "?" in Helvetica.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cos/document.hpp"
#include "fonts/embedded_font.hpp"

namespace vl::create::detail {

class TextFonts {
 public:
  // Looks the installed faces up once for all the characters that need
  // them and embeds their subsets into the document.
  TextFonts(cos::Document& document, std::string_view text);

  // Thousandths of an em.
  double width(char32_t c) const;

  // The line as text operators, switching fonts between runs (size_text is
  // the font size as written); `current` is the font in use before and
  // after, 0 for F1.
  void append_line(std::string& content, std::string_view line, std::string_view size_text, std::size_t& current) const;

  // The fonts F2 on.
  const std::vector<cos::ObjectId>& embedded() const { return fonts_; }

  // The warning for characters shown as "?", if any.
  std::optional<std::string> warning() const;

 private:
  struct Glyph {
    std::size_t font;  // 1 for the first embedded font
    fonts::EmbeddedGlyph glyph;
  };
  std::vector<cos::ObjectId> fonts_;
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::vector<char32_t> missing_;
};

}  // namespace vl::create::detail
