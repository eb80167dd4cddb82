// Splitting a page's glyphs into words: white space, line changes and
// extraction gaps end a word, and by choice so does a change of character
// class.
#include "detail/page_words.hpp"

#include <algorithm>

#include "base/utf8.hpp"

namespace vl::engine::detail {
namespace {

enum class CharClass { Any, Alnum, Underscore, Other };

// Characters beyond ASCII count as letters: words in other scripts stay
// whole. Splitting at spaces alone puts every character in one class.
CharClass class_of(char32_t c, WordBreaks breaks) {
  if (breaks == WordBreaks::Spaces) return CharClass::Any;
  if (breaks == WordBreaks::CharacterClassUnderscoresApart && c == U'_') return CharClass::Underscore;
  const bool ascii_alnum = (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
  return ascii_alnum || c >= 0x80 ? CharClass::Alnum : CharClass::Other;
}

}  // namespace

std::vector<PageWord> page_words(const render::text::PageText& text, WordBreaks breaks) {
  std::vector<PageWord> words;
  bool open = false;
  CharClass last = CharClass::Other;
  for (std::size_t g = 0; g < text.size(); ++g) {
    const render::text::TextGlyph& glyph = text.glyphs()[g];
    if (g > 0 && (text.lines()[g] != text.lines()[g - 1] || text.space_before()[g])) open = false;
    const render::text::Rect& box = glyph.bbox;
    for (const char32_t c : base::utf8::decode(glyph.text)) {
      if (base::utf8::is_white_space(c)) {
        open = false;
        continue;
      }
      const CharClass kind = class_of(c, breaks);
      if (!open || kind != last) {
        words.push_back({"", box});
        open = true;
      }
      PageWord& word = words.back();
      base::utf8::append(word.text, c);
      word.box = {std::min(word.box.x0, box.x0), std::min(word.box.y0, box.y0), std::max(word.box.x1, box.x1),
                  std::max(word.box.y1, box.y1)};
      last = kind;
    }
  }
  return words;
}

}  // namespace vl::engine::detail
