/*
 * Keeps a page's glyphs beside two parallel arrays, a line number and a space-before flag per
 * glyph, and answers questions by glyph index. The constructor cuts all three to the shortest
 * length, so the methods check an index against glyphs_ alone before reading the others. Text
 * ranges are half-open, while the line and word spans include both ends.
 */
#include "render/text/page_text.hpp"

#include <algorithm>

#include "text/unicode.hpp"

namespace vl::render::text {

PageText::PageText(std::vector<TextGlyph> glyphs, std::vector<std::uint32_t> lines, std::vector<bool> space_before)
    : glyphs_(std::move(glyphs)), lines_(std::move(lines)), space_before_(std::move(space_before)) {
  const std::size_t n = std::min({glyphs_.size(), lines_.size(), space_before_.size()});
  glyphs_.resize(n);
  lines_.resize(n);
  space_before_.resize(n);
}

std::string PageText::text() const { return text_range(0, glyphs_.size()); }

std::string PageText::text_range(std::size_t start, std::size_t end) const {
  std::string out;
  end = std::min(end, glyphs_.size());
  for (std::size_t i = start; i < end; ++i) {
    // The first glyph of the range gets no separator, so a range starting mid-line has no leading
    // space. A line change wins over the space flag: one newline, never both.
    if (i > start) {
      if (lines_[i] != lines_[i - 1]) {
        out += '\n';
      } else if (space_before_[i]) {
        out += ' ';
      }
    }
    out += glyphs_[i].text;
  }
  return out;
}

std::optional<GlyphSpan> PageText::line_range(std::size_t index) const {
  if (index >= glyphs_.size()) return std::nullopt;
  const std::uint32_t line = lines_[index];
  std::size_t first = index;
  while (first > 0 && lines_[first - 1] == line) --first;
  std::size_t last = index;
  while (last + 1 < glyphs_.size() && lines_[last + 1] == line) ++last;
  return GlyphSpan{first, last};
}

std::optional<GlyphSpan> PageText::word_range(std::size_t index) const {
  if (index >= glyphs_.size()) return std::nullopt;
  // Glyph k continues the word of k - 1: same line, no word space between.
  const auto joins_previous = [&](std::size_t k) { return !space_before_[k] && lines_[k - 1] == lines_[k]; };
  const auto blank = [&](std::size_t k) { return detail::is_blank(glyphs_[k].text); };
  // The test first > 0 must come before joins_previous, which reads the line of k - 1.
  std::size_t first = index;
  while (first > 0 && joins_previous(first) && !blank(first - 1)) --first;
  std::size_t last = index;
  while (last + 1 < glyphs_.size() && joins_previous(last + 1) && !blank(last + 1)) ++last;
  return GlyphSpan{first, last};
}

}  // namespace vl::render::text
