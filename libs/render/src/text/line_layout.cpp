#include "render/text/line_layout.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "render/order/reading_order.hpp"
#include "render/text/char_classes.hpp"
#include "text/float_order.hpp"
#include "text/line_bidi.hpp"
#include "text/text_block.hpp"
#include "text/text_line.hpp"
#include "text/unicode.hpp"

namespace vl::render::text {

namespace {

// The widest letter spacing, in line heights, that still joins glyphs into
// words.
constexpr float kMaxLetterGap = 0.3f;

using detail::glyph_height;
using detail::TextLine;
using detail::total_less;
using detail::unite;

// What the layout needs of one kept glyph.
struct Kept {
  std::size_t input;  // position in the input list
  Rect box;
  bool cjk;
  bool complex;
  bool blank;  // empty once white space is trimmed
};

// g repeats earlier at nearly the same spot: printed twice (fake bold,
// fill then stroke). The two overlap; the letters of one ligature glyph
// (the "ff" of condensed type) only touch.
bool repeats(const TextGlyph& earlier, const TextGlyph& g) {
  const float h = glyph_height(g.bbox);
  return earlier.text == g.text && std::fabs(earlier.bbox.x0 - g.bbox.x0) < 0.2f * h &&
         std::fabs(earlier.bbox.y0 - g.bbox.y0) < 0.2f * h && earlier.bbox.x1 > g.bbox.x0 &&
         g.bbox.x1 > earlier.bbox.x0;
}

// Step 1: a glyph that repeats one of the four before it is dropped.
std::vector<Kept> keep_glyphs(const std::vector<TextGlyph>& glyphs) {
  std::vector<bool> keep(glyphs.size(), true);
  std::vector<Kept> kept;
  kept.reserve(glyphs.size());
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const TextGlyph& g = glyphs[i];
    for (std::size_t j = i >= 4 ? i - 4 : 0; j < i; ++j) {
      if (keep[j] && repeats(glyphs[j], g)) {
        keep[i] = false;
        break;
      }
    }
    if (!keep[i]) continue;
    kept.push_back(Kept{i, g.bbox, has_cjk_char(g.text), has_complex_script_char(g.text), detail::is_blank(g.text)});
  }
  return kept;
}

float centre_y(const Rect& box) { return (box.y0 + box.y1) / 2; }

// Step 2: each glyph of a region, in input order, joins the last line when
// it sits on the last glyph's line, not too far right of it and not far
// left of it.
std::vector<TextLine> build_lines(const std::vector<Kept>& kept, const std::vector<std::size_t>& region) {
  std::vector<TextLine> lines;
  for (const std::size_t at : region) {
    const auto k = static_cast<std::uint32_t>(at);
    const Rect& box = kept[k].box;
    const float hk = glyph_height(box);
    if (!lines.empty()) {
      TextLine& line = lines.back();
      const Rect& last = kept[line.members.back()].box;
      const float m = std::min(glyph_height(last), hk);
      if (std::fabs(centre_y(box) - centre_y(last)) < 0.5f * m && box.x0 - last.x1 < 3 * m &&
          box.x0 > last.x0 - 2 * m) {
        line.members.push_back(k);
        line.box = unite(line.box, box);
        line.height = std::max(line.height, hk);
        continue;
      }
    }
    lines.push_back(TextLine{{k}, box, hk});
  }
  return lines;
}

// The line's glyphs left to right without the spaces a later glyph is
// drawn over: a run that ends in a space and a run that restarts where
// that space begins ("ASSUR " then "E") are one word, as they look.
std::vector<std::uint32_t> without_covered_spaces(const std::vector<Kept>& kept,
                                                  const std::vector<std::uint32_t>& line) {
  std::vector<std::uint32_t> out;
  out.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    const Kept& k = kept[line[i]];
    if (k.blank && i + 1 < line.size()) {
      const Kept& next = kept[line[i + 1]];
      if (!next.blank && next.box.x0 <= (k.box.x0 + k.box.x1) / 2) continue;
    }
    out.push_back(line[i]);
  }
  return out;
}

// Step 8 for one line: word spaces from the line's own gap statistics,
// then the reading order of its glyphs, which stand left to right.
void emit_line(const std::vector<TextGlyph>& glyphs, const std::vector<Kept>& kept, const TextLine& line,
               std::uint32_t line_number, LineLayout& out) {
  const std::vector<std::uint32_t> x_sorted = without_covered_spaces(kept, line.members);
  std::vector<float> gaps;
  gaps.reserve(x_sorted.size());
  for (std::size_t i = 1; i < x_sorted.size(); ++i)
    gaps.push_back(kept[x_sorted[i]].box.x0 - kept[x_sorted[i - 1]].box.x1);
  std::vector<float> sorted_gaps = gaps;
  std::stable_sort(sorted_gaps.begin(), sorted_gaps.end(), total_less);
  const float q = sorted_gaps.empty() ? 0.0f : sorted_gaps[sorted_gaps.size() / 3];
  const float h = line.height;
  // The line's own letter spacing counts up to kMaxLetterGap of its height:
  // glyphs set further apart, as a comb field sets its letters one a cell,
  // are words of their own whether or not other text shares the line.
  const float threshold = std::clamp(q, 0.0f, kMaxLetterGap * h) + 0.15f * h;

  std::vector<bool> space(x_sorted.size(), false);
  for (std::size_t i = 1; i < x_sorted.size(); ++i) {
    const Kept& p = kept[x_sorted[i - 1]];
    const Kept& n = kept[x_sorted[i]];
    const float g = gaps[i - 1];
    bool has_space;
    if (p.cjk && n.cjk && g < 0.5f * h) {
      has_space = false;
    } else if ((p.complex || n.complex) && g < 0.6f * h) {
      has_space = false;
    } else {
      has_space = g > threshold && !p.blank && !n.blank;
    }
    space[i] = has_space;
  }

  std::vector<std::string_view> texts;
  texts.reserve(x_sorted.size());
  for (const std::uint32_t k : x_sorted) texts.push_back(glyphs[kept[k].input].text);
  const detail::ReadingOrder read = detail::reading_order(texts, space);
  for (std::size_t i = 0; i < read.order.size(); ++i) {
    out.order.push_back(kept[x_sorted[read.order[i]]].input);
    out.lines.push_back(line_number);
    out.space_before.push_back(read.space_before[i]);
  }
}

// The blocks as seen in a mirror: ordering these reads blocks that stand
// side by side from the right.
std::vector<detail::TextBlock> mirrored(std::vector<detail::TextBlock> blocks) {
  for (detail::TextBlock& block : blocks) block.box = Rect{-block.box.x1, block.box.y0, -block.box.x0, block.box.y1};
  return blocks;
}

// Lines, blocks and words of one region of the page's reading order.
void layout_region(const std::vector<TextGlyph>& glyphs, const std::vector<Kept>& kept,
                   const std::vector<std::size_t>& region, order::Columns columns, std::uint32_t& line_number,
                   LineLayout& out) {
  std::vector<TextLine> lines = build_lines(kept, region);
  detail::merge_broken_lines(lines);
  for (TextLine& line : lines) {
    std::stable_sort(line.members.begin(), line.members.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return total_less(kept[a].box.x0, kept[b].box.x0); });
    // A run printed twice over (a whole word drawn again for a bold look)
    // merged into one line: each glyph now follows its copy and goes.
    const auto repeat = std::unique(line.members.begin(), line.members.end(), [&](std::uint32_t a, std::uint32_t b) {
      return repeats(glyphs[kept[a].input], glyphs[kept[b].input]);
    });
    line.members.erase(repeat, line.members.end());
  }
  std::vector<std::size_t> by_top(lines.size());
  std::iota(by_top.begin(), by_top.end(), std::size_t{0});
  std::stable_sort(by_top.begin(), by_top.end(),
                   [&](std::size_t a, std::size_t b) { return total_less(lines[a].box.y0, lines[b].box.y0); });
  const std::vector<detail::TextBlock> blocks = detail::build_blocks(lines, by_top);
  const bool from_right = columns == order::Columns::RightToLeft;
  for (const std::size_t b : detail::order_blocks(from_right ? mirrored(blocks) : blocks)) {
    for (const std::size_t l : blocks[b].lines) emit_line(glyphs, kept, lines[l], line_number++, out);
  }
}

}  // namespace

LineLayout layout_lines(const std::vector<TextGlyph>& glyphs) {
  LineLayout out;
  const std::vector<Kept> kept = keep_glyphs(glyphs);
  // The page's columns first, and blocks side by side in a column, read
  // right to left when most of its glyphs are right-to-left script.
  std::vector<order::Item> items;
  items.reserve(kept.size());
  for (const Kept& k : kept) items.push_back(order::Item{k.box, glyph_height(k.box)});
  const order::Columns columns =
      reads_right_to_left(glyphs) ? order::Columns::RightToLeft : order::Columns::LeftToRight;

  out.order.reserve(kept.size());
  out.lines.reserve(kept.size());
  out.space_before.reserve(kept.size());
  std::uint32_t line_number = 0;
  for (const std::vector<std::size_t>& region : order::reading_regions(items, columns)) {
    layout_region(glyphs, kept, region, columns, line_number, out);
  }
  return out;
}

}  // namespace vl::render::text
