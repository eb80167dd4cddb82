#include "render/text/search.hpp"

#include <algorithm>

#include "base/utf8.hpp"
#include "text/unicode.hpp"

namespace vl::render::text {

namespace {

// Characters of the page with the glyph each came from.
struct Sequence {
  std::u32string chars;
  std::vector<std::size_t> glyphs;

  bool ends_with_space() const { return !chars.empty() && chars.back() == U' '; }
  void push(char32_t c, std::size_t glyph) {
    chars.push_back(c);
    glyphs.push_back(glyph);
  }
};

// The separator before glyph i: a word space or a new line reads as one
// space, carrying the index of the glyph after it.
void add_separator(const PageText& page, std::size_t i, Sequence& sequence) {
  if (i == 0 || sequence.chars.empty() || sequence.ends_with_space()) return;
  if (page.space_before()[i] || page.lines()[i] != page.lines()[i - 1]) sequence.push(U' ', i);
}

std::u32string normalise_query(std::string_view query, bool fold) {
  std::u32string out;
  bool pending_space = false;
  std::size_t at = 0;
  while (at < query.size()) {
    char32_t c = base::utf8::next_char(query, at);
    if (detail::is_white_space(c)) {
      pending_space = !out.empty();
      continue;
    }
    if (pending_space) out.push_back(U' ');
    pending_space = false;
    out.push_back(fold ? detail::fold_char(c) : c);
  }
  return out;
}

}  // namespace

std::vector<GlyphRange> PageText::find(std::string_view query, bool case_sensitive, bool whole_word) const {
  const std::u32string needle = normalise_query(query, !case_sensitive);
  if (needle.empty()) return {};

  Sequence sequence;
  for (std::size_t i = 0; i < glyphs_.size(); ++i) {
    add_separator(*this, i, sequence);
    const std::string& text = glyphs_[i].text;
    std::size_t at = 0;
    while (at < text.size()) {
      char32_t c = base::utf8::next_char(text, at);
      if (!case_sensitive) c = detail::fold_char(c);
      if (detail::is_white_space(c)) {
        if (!sequence.ends_with_space()) sequence.push(U' ', i);
      } else {
        sequence.push(c, i);
      }
    }
  }

  const std::u32string& hay = sequence.chars;
  const std::size_t n = needle.size();
  std::vector<GlyphRange> hits;
  std::size_t m = 0;
  while (m + n <= hay.size()) {
    const bool candidate = !whole_word || ((m == 0 || !detail::is_alphanumeric(hay[m - 1])) &&
                                           (m + n == hay.size() || !detail::is_alphanumeric(hay[m + n])));
    if (candidate && std::equal(needle.begin(), needle.end(), hay.begin() + static_cast<std::ptrdiff_t>(m))) {
      hits.push_back(GlyphRange{sequence.glyphs[m], sequence.glyphs[m + n - 1] + 1});
      m += n;
    } else {
      ++m;
    }
  }
  return hits;
}

std::vector<GlyphRange> find_in_page(const PageText& page, const Matcher& matcher) {
  Sequence sequence;
  for (std::size_t i = 0; i < page.size(); ++i) {
    add_separator(page, i, sequence);
    const std::string& text = page.glyphs()[i].text;
    std::size_t at = 0;
    while (at < text.size()) {
      const char32_t c = base::utf8::next_char(text, at);
      sequence.push(detail::is_white_space(c) ? U' ' : c, i);
    }
  }
  std::vector<GlyphRange> hits;
  for (const auto& [start, end] : matcher(sequence.chars)) {
    if (start >= end || end > sequence.chars.size()) continue;
    hits.push_back(GlyphRange{sequence.glyphs[start], sequence.glyphs[end - 1] + 1});
  }
  return hits;
}

}  // namespace vl::render::text
