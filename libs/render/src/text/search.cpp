#include "render/text/search.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "base/utf8.hpp"
#include "text/unicode.hpp"

namespace vl::render::text {

namespace {

constexpr char32_t kSoftHyphen = 0xAD;

bool is_hyphen(char32_t c) { return c == U'-' || c == kSoftHyphen || c == 0x2010; }

// How a character of the page may be passed over in a match. A word
// space is never passed over: where the page's text parts words, a match
// never joins the end of one with the start of the next.
enum class Skip : std::uint8_t {
  Never,
  // A soft hyphen, or the hyphen of a word broken at a line end.
  Hyphen,
};

// Characters of the page with the glyph each came from. A skippable
// character matches itself in a query or nothing.
struct Sequence {
  std::u32string chars;
  std::vector<std::size_t> glyphs;
  std::vector<Skip> skip;

  bool ends_with_space() const { return !chars.empty() && chars.back() == U' '; }
  void push(char32_t c, std::size_t glyph, Skip how = Skip::Never) {
    chars.push_back(c);
    glyphs.push_back(glyph);
    skip.push_back(c == kSoftHyphen ? Skip::Hyphen : how);
  }
};

char32_t first_char(const std::string& text) {
  std::size_t at = 0;
  return text.empty() ? 0 : base::utf8::next_char(text, at);
}

float side(const TextGlyph& g) { return std::hypot(g.quad[3].x - g.quad[0].x, g.quad[3].y - g.quad[0].y); }

// Glyph i starts the line after a word broken by a hyphen: the line before
// ends in a hyphen after a letter, glyph i is a letter or digit of any
// case (names break as "Trace-" and "Monkey"), and its line lies just
// below (not at the top of the next column). Only that one line ahead is
// looked at.
bool continues_broken_word(const PageText& page, const Sequence& sequence, std::size_t i) {
  const std::size_t n = sequence.chars.size();
  if (n < 2 || !is_hyphen(sequence.chars[n - 1]) || !detail::is_alphabetic(sequence.chars[n - 2])) return false;
  if (!detail::is_alphanumeric(first_char(page.glyphs()[i].text))) return false;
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
bool add_separator(const PageText& page, std::size_t prev, std::size_t i, Sequence& sequence) {
  if (sequence.chars.empty() || sequence.ends_with_space()) return false;
  const bool new_line = page.lines()[i] != page.lines()[prev];
  if (new_line && continues_broken_word(page, sequence, i)) {
    sequence.skip.back() = Skip::Hyphen;
    return true;
  }
  if (new_line || page.space_before()[i]) sequence.push(U' ', i);
  return false;
}

// Where a line's glyphs lie along direction d: from the start of its first
// to the end of its last, and the centre across.
struct Span {
  float start;
  float end;
  float across;
};

Span span_of(const PageText& page, std::size_t first, std::size_t last, Point d) {
  const auto along = [&](Point p) { return p.x * d.x + p.y * d.y; };
  const TextGlyph& a = page.glyphs()[first];
  const TextGlyph& b = page.glyphs()[last];
  const float across = ((a.quad[0].y + a.quad[2].y) * d.x - (a.quad[0].x + a.quad[2].x) * d.y) / 2;
  return Span{std::min(along(a.quad[0]), along(a.quad[3])), std::max(along(b.quad[1]), along(b.quad[2])), across};
}

char32_t last_char(const std::string& text) {
  char32_t c = 0;
  for (std::size_t at = 0; at < text.size();) c = base::utf8::next_char(text, at);
  return c;
}

// Glyph last ends its line with a hyphen after a letter.
bool ends_in_broken_word(const PageText& page, std::size_t last) {
  if (last == 0 || page.lines()[last - 1] != page.lines()[last]) return false;
  const std::string& hyphen = page.glyphs()[last].text;
  std::size_t at = 0;
  return !hyphen.empty() && is_hyphen(base::utf8::next_char(hyphen, at)) && at == hyphen.size() &&
         detail::is_alphabetic(last_char(page.glyphs()[last - 1].text));
}

// The glyphs in the order search reads them: the page's, but for a line
// set beside the text (a margin's line number, on the row of a word broken
// by a hyphen or of the line that carries it on) between the two: that
// line is read after the carried-on line, so the word reads whole.
std::vector<std::size_t> search_order(const PageText& page) {
  // Line starts, and one past the last glyph.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < page.size(); ++i) {
    if (i == 0 || page.lines()[i] != page.lines()[i - 1]) starts.push_back(i);
  }
  starts.push_back(page.size());
  const std::size_t lines = starts.size() - 1;
  // How many lines after line l stand beside the text (at most three)
  // when line l ends in a broken word and the line after them carries it
  // on; 0 for none.
  const auto beside_break = [&](std::size_t l) -> std::size_t {
    constexpr std::size_t kMostBeside = 3;
    if (l + 2 >= lines) return 0;
    const std::size_t hyphen = starts[l + 1] - 1;
    if (!ends_in_broken_word(page, hyphen)) return 0;
    const Point d = page.glyphs()[hyphen].direction;
    const Span broken = span_of(page, starts[l], hyphen, d);
    const float height = side(page.glyphs()[hyphen]);
    const auto on_row = [&](const Span& a, const Span& b) { return std::fabs(a.across - b.across) < 0.5f * height; };
    for (std::size_t k = 1; k <= kMostBeside && l + k + 1 < lines; ++k) {
      const Span beside = span_of(page, starts[l + k], starts[l + k + 1] - 1, d);
      if (beside.end >= broken.start && beside.start <= broken.end) return 0;  // under the text, not beside it
      const Span next = span_of(page, starts[l + k + 1], starts[l + k + 2] - 1, d);
      if (next.start >= broken.end || next.end <= broken.start) continue;  // another line beside
      // The lines beside stand on the broken line's row or on the next one's.
      for (std::size_t b = l + 1; b <= l + k; ++b) {
        const Span row = span_of(page, starts[b], starts[b + 1] - 1, d);
        if (!on_row(row, broken) && !on_row(row, next)) return 0;
      }
      return k;
    }
    return 0;
  };
  std::vector<std::size_t> order;
  order.reserve(page.size());
  const auto append = [&](std::size_t l) {
    for (std::size_t i = starts[l]; i < starts[l + 1]; ++i) order.push_back(i);
  };
  // Lines set aside wait until a line ends without a broken word.
  std::vector<std::size_t> aside;
  for (std::size_t l = 0; l < lines;) {
    append(l);
    if (const std::size_t k = beside_break(l); k > 0) {
      for (std::size_t a = l + 1; a <= l + k; ++a) aside.push_back(a);
      l += k + 1;
      continue;
    }
    for (const std::size_t a : aside) append(a);
    aside.clear();
    ++l;
  }
  for (const std::size_t a : aside) append(a);
  return order;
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
    while (p < hay.chars.size() && hay.chars[p] != needle[k] && hay.skip[p] == Skip::Hyphen && k > 0) ++p;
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
  const std::vector<std::size_t> order = search_order(*this);
  for (std::size_t k = 0; k < order.size(); ++k) {
    const std::size_t i = order[k];
    if (k > 0) add_separator(*this, order[k - 1], i, sequence);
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
      const auto [first, last] = std::minmax(sequence.glyphs[m], sequence.glyphs[*end - 1]);
      hits.push_back(GlyphRange{first, last + 1});
      m = *end;
    } else {
      ++m;
    }
  }
  // A line read out of its place puts its hits out of order.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const GlyphRange& a, const GlyphRange& b) { return a.start < b.start; });
  return hits;
}

std::vector<GlyphRange> find_in_page(const PageText& page, const Matcher& matcher) {
  Sequence sequence;
  const std::vector<std::size_t> order = search_order(page);
  for (std::size_t k = 0; k < order.size(); ++k) {
    const std::size_t i = order[k];
    // A matcher cannot pass over characters: the hyphen of a broken word
    // goes, so the word reads whole.
    if (k > 0 && add_separator(page, order[k - 1], i, sequence)) {
      sequence.chars.pop_back();
      sequence.glyphs.pop_back();
      sequence.skip.pop_back();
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
    const auto [first, last] = std::minmax(sequence.glyphs[start], sequence.glyphs[end - 1]);
    hits.push_back(GlyphRange{first, last + 1});
  }
  return hits;
}

}  // namespace vl::render::text
