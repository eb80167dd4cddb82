#include "render/text/search.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/utf8.hpp"
#include "text/unicode.hpp"

namespace vl::render::text {

namespace {

constexpr char32_t kSoftHyphen = 0xAD;

bool is_hyphen(char32_t c) { return c == U'-' || c == kSoftHyphen || c == 0x2010; }

// Characters of the page with the glyph each came from. A skippable
// character (a soft hyphen, or the hyphen of a word broken at a line end)
// matches itself in a query or nothing.
struct Sequence {
  std::u32string chars;
  std::vector<std::size_t> glyphs;
  std::vector<bool> skippable;

  bool ends_with_space() const { return !chars.empty() && chars.back() == U' '; }
  void push(char32_t c, std::size_t glyph) {
    chars.push_back(c);
    glyphs.push_back(glyph);
    skippable.push_back(c == kSoftHyphen);
  }
};

char32_t first_char(const std::string& text) {
  std::size_t at = 0;
  return text.empty() ? 0 : base::utf8::next_char(text, at);
}

float side(const TextGlyph& g) { return std::hypot(g.quad[3].x - g.quad[0].x, g.quad[3].y - g.quad[0].y); }

// Glyph i starts the line after a word broken by a hyphen: the line before
// ends in a hyphen after a letter, glyph i is a lower-case letter, and its
// line lies just below (not at the top of the next column). Only that one
// line ahead is looked at.
bool continues_broken_word(const PageText& page, const Sequence& sequence, std::size_t i) {
  const std::size_t n = sequence.chars.size();
  if (n < 2 || !is_hyphen(sequence.chars[n - 1]) || !detail::is_alphabetic(sequence.chars[n - 2])) return false;
  if (!detail::is_lower(first_char(page.glyphs()[i].text))) return false;
  const TextGlyph& hyphen = page.glyphs()[sequence.glyphs[n - 1]];
  const TextGlyph& next = page.glyphs()[i];
  // Distance from the hyphen's line down to the next line, across the
  // writing direction (downward in page space for ordinary text).
  const float across_x = -hyphen.direction.y;
  const float across_y = hyphen.direction.x;
  const float drop = ((next.bbox.x0 + next.bbox.x1) - (hyphen.bbox.x0 + hyphen.bbox.x1)) / 2 * across_x +
                     ((next.bbox.y0 + next.bbox.y1) - (hyphen.bbox.y0 + hyphen.bbox.y1)) / 2 * across_y;
  const float height = std::max(side(hyphen), side(next));
  return height > 0 && drop > 0.5f * height && drop < 3 * height;
}

// The separator before glyph i: a word space or a new line reads as one
// space, carrying the index of the glyph after it; the break of a
// hyphenated word reads as nothing and its hyphen becomes skippable
// (then the answer is true).
bool add_separator(const PageText& page, std::size_t i, Sequence& sequence) {
  if (i == 0 || sequence.chars.empty() || sequence.ends_with_space()) return false;
  const bool new_line = page.lines()[i] != page.lines()[i - 1];
  if (new_line && continues_broken_word(page, sequence, i)) {
    sequence.skippable.back() = true;
    return true;
  }
  if (page.space_before()[i] || new_line) sequence.push(U' ', i);
  return false;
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

// Where a match of needle starting at hay position m ends (one past its
// last character), or none. Skippable characters are passed over unless
// the needle has them there; a match never starts or ends on a skipped one.
std::optional<std::size_t> match_at(const Sequence& hay, std::size_t m, const std::u32string& needle) {
  std::size_t p = m;
  for (std::size_t k = 0; k < needle.size(); ++k) {
    while (p < hay.chars.size() && hay.chars[p] != needle[k] && hay.skippable[p] && k > 0) ++p;
    if (p >= hay.chars.size() || hay.chars[p] != needle[k]) return std::nullopt;
    ++p;
  }
  return p;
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
  std::vector<GlyphRange> hits;
  std::size_t m = 0;
  while (m + needle.size() <= hay.size()) {
    const std::optional<std::size_t> end = hay[m] == needle[0] ? match_at(sequence, m, needle) : std::nullopt;
    const bool candidate = end && (!whole_word || ((m == 0 || !detail::is_alphanumeric(hay[m - 1])) &&
                                                   (*end == hay.size() || !detail::is_alphanumeric(hay[*end]))));
    if (candidate) {
      hits.push_back(GlyphRange{sequence.glyphs[m], sequence.glyphs[*end - 1] + 1});
      m = *end;
    } else {
      ++m;
    }
  }
  return hits;
}

std::vector<GlyphRange> find_in_page(const PageText& page, const Matcher& matcher) {
  Sequence sequence;
  for (std::size_t i = 0; i < page.size(); ++i) {
    // A matcher cannot pass over characters: the hyphen of a broken word
    // goes, so the word reads whole.
    if (add_separator(page, i, sequence)) {
      sequence.chars.pop_back();
      sequence.glyphs.pop_back();
      sequence.skippable.pop_back();
    }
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
