#include "text/word_breaks.hpp"

#include <algorithm>

#include "text/float_order.hpp"

namespace vl::render::text::detail {

namespace {

// Below this many word gaps a page says nothing of its spacing.
constexpr std::size_t kFewestWordGaps = 3;
// Gaps taken for word gaps when the page's spacing is measured: across a
// space glyph, or wider than a letter gap can be, and not so wide that it
// parts columns or a heading's number from its title.
constexpr float kSurelyWordGap = 0.16f;
constexpr float kWidestWordGap = 0.6f;
constexpr float kWidestSpacedGap = 1.0f;
// A gap parts words past this share of the page's word space: a kern
// inside a word stays well below the spaces around it, and a space set a
// little tight still parts.
constexpr float kShareOfWordSpace = 0.6f;
// However wide the page spaces its words, a gap of this many line heights
// parts them (a table's columns, a heading set with kerns).
constexpr float kWidestJoinedGap = 0.3f;
// The line's own spacing: its letter gaps at the first third, counted up to
// kMaxLetterGap of its height (glyphs set further apart, as a comb field
// sets its letters one a cell, are words of their own whether or not other
// text shares the line), plus kOverLetterGaps of its height.
constexpr float kMaxLetterGap = 0.3f;
constexpr float kOverLetterGaps = 0.15f;
// Complex-script glyphs part only at wider gaps.
constexpr float kComplexGap = 0.6f;

}  // namespace

float page_word_space(std::span<const SpacedLine> lines) {
  std::vector<float> gaps;
  for (const SpacedLine& line : lines) {
    if (!(line.height > 0)) continue;
    // The last glyph that is not blank, and the blank after it, if any.
    const SpacedGlyph* last = nullptr;
    const SpacedGlyph* blank = nullptr;
    for (const SpacedGlyph& g : line.glyphs) {
      if (g.blank) {
        if (last != nullptr) blank = &g;
        continue;
      }
      // A space the next glyph is drawn over parts nothing.
      const bool across_blank = blank != nullptr && g.x0 > (blank->x0 + blank->x1) / 2;
      if (last != nullptr && !g.cjk && !g.complex) {
        const float gap = (g.x0 - last->x1) / line.height;
        const bool word_gap = across_blank ? gap < kWidestSpacedGap : gap > kSurelyWordGap && gap < kWidestWordGap;
        if (word_gap) gaps.push_back(gap);
      }
      last = &g;
      blank = nullptr;
    }
  }
  if (gaps.size() < kFewestWordGaps) return 0;
  const auto middle = gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2);
  std::nth_element(gaps.begin(), middle, gaps.end(), total_less);
  return std::max(*middle, 0.0f);
}

std::vector<bool> word_spaces(const SpacedLine& line, float page_word_space) {
  const std::vector<SpacedGlyph>& glyphs = line.glyphs;
  std::vector<float> gaps;
  gaps.reserve(glyphs.size());
  for (std::size_t i = 1; i < glyphs.size(); ++i) gaps.push_back(glyphs[i].x0 - glyphs[i - 1].x1);
  std::vector<float> sorted = gaps;
  std::stable_sort(sorted.begin(), sorted.end(), total_less);
  const float q = sorted.empty() ? 0.0f : sorted[sorted.size() / 3];
  const float h = line.height;
  const float by_line = std::clamp(q, 0.0f, kMaxLetterGap * h) + kOverLetterGaps * h;
  const float by_page = std::min(kShareOfWordSpace * page_word_space, kWidestJoinedGap) * h;
  const float threshold = std::max(by_line, by_page);

  std::vector<bool> space(glyphs.size(), false);
  for (std::size_t i = 1; i < glyphs.size(); ++i) {
    const SpacedGlyph& p = glyphs[i - 1];
    const SpacedGlyph& n = glyphs[i];
    const float g = gaps[i - 1];
    if ((p.complex || n.complex) && g < kComplexGap * h) continue;
    // Between CJK glyphs, which set no word spaces, the page's spacing of
    // its words says nothing: a gap wider than the line's own spacing is
    // where something else sits (a formula drawn in the line), and parts.
    const float over = p.cjk && n.cjk ? by_line : threshold;
    space[i] = g > over && !p.blank && !n.blank;
  }
  return space;
}

}  // namespace vl::render::text::detail
