#include "render/text/line_layout.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

#include "render/order/reading_order.hpp"
#include "render/text/char_classes.hpp"
#include "text/float_order.hpp"
#include "text/line_bidi.hpp"
#include "text/text_block.hpp"
#include "text/text_line.hpp"
#include "text/unicode.hpp"
#include "text/word_breaks.hpp"

namespace vl::render::text {

namespace {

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

// The line as the word-break rule sees it, its glyphs left to right.
detail::SpacedLine spaced_line(const std::vector<Kept>& kept, const TextLine& line) {
  detail::SpacedLine out;
  out.height = line.height;
  out.glyphs.reserve(line.members.size());
  for (const std::uint32_t k : line.members) {
    const Kept& g = kept[k];
    out.glyphs.push_back({g.box.x0, g.box.x1, g.blank, g.cjk, g.complex});
  }
  return out;
}

// Step 8 for one line: its word spaces, then the reading order of its
// glyphs, which stand left to right.
void emit_line(const std::vector<TextGlyph>& glyphs, const std::vector<Kept>& kept, const TextLine& line,
               const std::vector<bool>& space, std::uint32_t line_number, LineLayout& out) {
  const std::vector<std::uint32_t>& x_sorted = line.members;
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

// Lines and blocks of one region of the page's reading order, appended
// to lines in the order they are read.
void layout_region(const std::vector<TextGlyph>& glyphs, const std::vector<Kept>& kept,
                   const std::vector<std::size_t>& region, order::Columns columns, std::vector<TextLine>& read) {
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
    line.members = without_covered_spaces(kept, line.members);
  }
  std::vector<std::size_t> by_top(lines.size());
  std::iota(by_top.begin(), by_top.end(), std::size_t{0});
  std::stable_sort(by_top.begin(), by_top.end(),
                   [&](std::size_t a, std::size_t b) { return total_less(lines[a].box.y0, lines[b].box.y0); });
  const std::vector<detail::TextBlock> blocks = detail::build_blocks(lines, by_top);
  const bool from_right = columns == order::Columns::RightToLeft;
  for (const std::size_t b : detail::order_blocks(from_right ? mirrored(blocks) : blocks)) {
    for (const std::size_t l : blocks[b].lines) read.push_back(lines[l]);
  }
}

detail::SpacedLine spaced_glyphs(const std::vector<TextGlyph>& glyphs) {
  detail::SpacedLine out;
  for (const TextGlyph& g : glyphs) {
    out.height = std::max(out.height, glyph_height(g.bbox));
    out.glyphs.push_back(
        {g.bbox.x0, g.bbox.x1, detail::is_blank(g.text), has_cjk_char(g.text), has_complex_script_char(g.text)});
  }
  std::stable_sort(out.glyphs.begin(), out.glyphs.end(),
                   [](const detail::SpacedGlyph& a, const detail::SpacedGlyph& b) { return total_less(a.x0, b.x0); });
  return out;
}

// Lays the glyphs out; words part by page_word_space, or by the spacing
// of their own lines when there is none.
LineLayout layout(const std::vector<TextGlyph>& glyphs, std::optional<float> page_word_space) {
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
  std::vector<TextLine> lines;
  for (const std::vector<std::size_t>& region : order::reading_regions(items, columns)) {
    layout_region(glyphs, kept, region, columns, lines);
  }
  // Words part by the spacing of all the group's lines together.
  std::vector<detail::SpacedLine> spaced;
  spaced.reserve(lines.size());
  for (const TextLine& line : lines) spaced.push_back(spaced_line(kept, line));
  const float word_space = page_word_space ? *page_word_space : detail::page_word_space(spaced);
  for (std::size_t l = 0; l < lines.size(); ++l) {
    emit_line(glyphs, kept, lines[l], detail::word_spaces(spaced[l], word_space), static_cast<std::uint32_t>(l), out);
  }
  return out;
}

}  // namespace

LineLayout layout_lines(const std::vector<TextGlyph>& glyphs) { return layout(glyphs, std::nullopt); }

LineLayout layout_lines(const std::vector<TextGlyph>& glyphs, float page_word_space) {
  return layout(glyphs, page_word_space);
}

float page_word_space(const std::vector<std::vector<TextGlyph>>& lines) {
  std::vector<detail::SpacedLine> spaced;
  spaced.reserve(lines.size());
  for (const std::vector<TextGlyph>& line : lines) spaced.push_back(spaced_glyphs(line));
  return detail::page_word_space(spaced);
}

}  // namespace vl::render::text
