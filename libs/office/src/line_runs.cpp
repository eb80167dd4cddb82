// The text reader's lines as export lines, and lines into paragraphs.
#include "office/line_runs.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstddef>
#include <numeric>
#include <optional>
#include <string_view>

#include "prose_width.hpp"

namespace vl::office {
namespace {

// Letters a label set one by one has at the least.
constexpr std::size_t kMinLabelLetters = 3;

// The font size in points; text without one is taken as 10 pt.
double em(const TextLine& run) { return run.size > 0 ? run.size : 10; }

double em(const ReaderGlyph& glyph) { return glyph.size > 0 ? glyph.size : 10; }

bool same_style(const ReaderGlyph& a, const ReaderGlyph& b) {
  return a.size == b.size && a.colour == b.colour && a.bold == b.bold && a.italic == b.italic;
}

// One part of a reader line from its glyphs, in the reader's order.
TextLine part_line(std::span<const ReaderGlyph> glyphs, const std::vector<std::size_t>& members) {
  TextLine line;
  line.x0 = line.y0 = HUGE_VAL;
  line.x1 = line.y1 = -HUGE_VAL;
  const ReaderGlyph* run = nullptr;   // first glyph of the current style run
  const ReaderGlyph* best = nullptr;  // of the style run with the most text
  std::size_t run_bytes = 0, best_bytes = 0;
  for (const std::size_t k : members) {
    const ReaderGlyph& g = glyphs[k];
    if (g.space_before && !line.text.empty()) line.text += ' ';
    line.text += g.text;
    line.x0 = std::min(line.x0, g.x0);
    line.y0 = std::min(line.y0, g.y0);
    line.x1 = std::max(line.x1, g.x1);
    line.y1 = std::max(line.y1, g.y1);
    if (run == nullptr || !same_style(*run, g)) run = &g, run_bytes = 0;
    run_bytes += g.text.size();
    if (best == nullptr || run_bytes > best_bytes) best = run, best_bytes = run_bytes;
  }
  if (best != nullptr) {
    line.size = best->size;
    line.colour = best->colour;
    line.bold = best->bold;
    line.italic = best->italic;
  }
  return line;
}

// The glyphs of one reader line (their indices, in the reader's order)
// parted at the gaps wider than an em between neighbours side by side; the
// parts in the reader's order.
void add_reader_line(std::span<const ReaderGlyph> glyphs, const std::vector<std::size_t>& line,
                     std::vector<TextLine>& out) {
  if (line.empty()) return;
  std::vector<std::size_t> by_x(line.size());  // positions in line
  std::iota(by_x.begin(), by_x.end(), std::size_t{0});
  std::stable_sort(by_x.begin(), by_x.end(), [&](std::size_t a, std::size_t b) {
    return std::strong_order(glyphs[line[a]].x0, glyphs[line[b]].x0) < 0;
  });
  std::vector<std::size_t> part(line.size());
  std::size_t parts = 0;
  double reach = 0;  // right end of the current part
  for (std::size_t i = 0; i < by_x.size(); ++i) {
    const ReaderGlyph& g = glyphs[line[by_x[i]]];
    const ReaderGlyph* before = i > 0 ? &glyphs[line[by_x[i - 1]]] : nullptr;
    // Within one run a gap of up to two ems may be a glyph without text
    // (a justified line's wide space); a wider one is the run's own offset
    // between the cells of a table row.
    const double gap = before == nullptr ? 0 : (g.x0 - reach) / std::max(em(*before), em(g));
    const bool apart = before != nullptr && (gap > 2 || (gap > 1 && (g.run == 0 || g.run != before->run)));
    if (apart) ++parts;
    reach = i == 0 || apart ? g.x1 : std::max(reach, g.x1);
    part[by_x[i]] = parts;
  }
  std::vector<std::vector<std::size_t>> members(parts + 1);
  std::vector<std::size_t> read;  // the parts in the order the reader meets them
  for (std::size_t k = 0; k < line.size(); ++k) {
    std::vector<std::size_t>& m = members[part[k]];
    if (m.empty()) read.push_back(part[k]);
    m.push_back(line[k]);
  }
  // The parts stand on one line: as tall as it, whatever their glyphs.
  const std::size_t first = out.size();
  double y0 = HUGE_VAL, y1 = -HUGE_VAL;
  for (const std::size_t p : read) {
    out.push_back(part_line(glyphs, members[p]));
    y0 = std::min(y0, out.back().y0), y1 = std::max(y1, out.back().y1);
  }
  for (std::size_t k = first; k < out.size(); ++k) out[k].y0 = y0, out[k].y1 = y1, out[k].cell = read.size() > 1;
}

// The centre of the glyph's box.
std::pair<double, double> centre(const ReaderGlyph& g) { return {(g.x0 + g.x1) / 2, (g.y0 + g.y1) / 2}; }

// Labels whose letters (no figures) are set one by one, each a run of its own and the
// runs one after another, each letter next to the last and in the way the
// last went (stacked upright, or along a curve): the reader meets such
// letters line by line with the text they stand beside, so a label up a
// table's side would read backwards in its cells. Each label's glyphs, in
// the order of their runs.
std::vector<std::vector<std::size_t>> placed_labels(std::span<const ReaderGlyph> glyphs) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;  // (run, glyph), runs of one glyph only
  for (std::size_t k = 0; k < glyphs.size(); ++k) {
    if (glyphs[k].run != 0) runs.emplace_back(glyphs[k].run, k);
  }
  std::stable_sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::size_t> single;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const bool alone =
        (i == 0 || runs[i - 1].first != runs[i].first) && (i + 1 == runs.size() || runs[i + 1].first != runs[i].first);
    // Figures set one by one are a column's cells, drawn column by column.
    const std::string& text = glyphs[runs[i].second].text;
    const bool figure = std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (alone && !figure) single.push_back(runs[i].second);
  }
  std::vector<std::vector<std::size_t>> labels;
  std::vector<std::size_t> chain;
  double step_x = 0, step_y = 0;  // the chain's last step
  // Letters the reader reads as one line already stay in it.
  const auto close = [&] {
    const bool spread = std::any_of(chain.begin(), chain.end(),
                                    [&](std::size_t k) { return glyphs[k].line != glyphs[chain.front()].line; });
    if (chain.size() >= kMinLabelLetters && spread) labels.push_back(chain);
    chain.clear();
  };
  for (const std::size_t k : single) {
    if (!chain.empty()) {
      const ReaderGlyph& last = glyphs[chain.back()];
      const auto [x0, y0] = centre(last);
      const auto [x1, y1] = centre(glyphs[k]);
      const double dx = x1 - x0, dy = y1 - y0, length = std::hypot(dx, dy), size = std::max(em(last), em(glyphs[k]));
      // The next run (or the one after, past a space the text left out).
      const bool follows = glyphs[k].run - last.run <= 2;
      const bool near = length >= 0.3 * size && length <= 2 * size;
      const bool same_way = chain.size() < 2 || dx * step_x + dy * step_y > 0.7 * length * std::hypot(step_x, step_y);
      if (follows && near && same_way) {
        step_x = dx, step_y = dy;
        chain.push_back(k);
        continue;
      }
      close();
    }
    chain.push_back(k);
  }
  close();
  return labels;
}

// A placed label's line: its letters in the order they were set, a space
// where a run between two was left out; never a table's cell.
TextLine label_line(std::span<const ReaderGlyph> glyphs, const std::vector<std::size_t>& label) {
  std::vector<ReaderGlyph> letters;
  for (const std::size_t k : label) {
    letters.push_back(glyphs[k]);
    letters.back().space_before = letters.size() > 1 && glyphs[k].run - letters[letters.size() - 2].run > 1;
  }
  std::vector<std::size_t> all(letters.size());
  std::iota(all.begin(), all.end(), std::size_t{0});
  return part_line(letters, all);
}

bool is_space(char c) { return c == ' ' || c == '\t'; }

bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_letter(char c) { return is_lower(c) || (c >= 'A' && c <= 'Z'); }

// The paragraph being built and its last line's geometry.
struct OpenParagraph {
  TextLine paragraph;
  TextLine last;
  std::size_t lines = 1;
};

bool same_face(const TextLine& a, const TextLine& b) {
  return a.bold == b.bold && a.italic == b.italic && std::abs(em(a) - em(b)) <= 0.1 * std::max(em(a), em(b));
}

bool continues_paragraph(const OpenParagraph& open, const TextLine& line) {
  const TextLine& above = open.last;
  if (above.text.find('\n') != std::string::npos || line.text.find('\n') != std::string::npos) return false;
  if (!same_face(above, line)) return false;
  const double size = em(above);
  const double drop = above.y0 - line.y0;
  if (drop < 0.5 * size || drop > 1.6 * size) return false;
  if (std::abs(line.x0 - above.x0) > 1.5 * size || line.x0 >= above.x1 || line.x1 <= above.x0) return false;
  if (open.lines > 1 && line.x0 > above.x0 + 0.5 * size) return false;  // the next paragraph's indent
  // A paragraph's line runs on, 10 ems or 4 words at the least: a short one
  // above another is a column's cells, whatever order they are read in.
  if (above.x1 - above.x0 < 10 * size && std::count(above.text.begin(), above.text.end(), ' ') < 3) return false;
  return above.x1 >= open.paragraph.x1 - 3 * size;  // a short line ends its paragraph
}

void append_line(std::string& text, std::string_view next) {
  while (!text.empty() && is_space(text.back())) text.pop_back();
  while (!next.empty() && is_space(next.front())) next.remove_prefix(1);
  const std::size_t n = text.size();
  const bool hyphen = n >= 2 && text[n - 1] == '-' && is_letter(text[n - 2]) && !next.empty();
  if (hyphen && is_lower(next.front())) {
    text.pop_back();                                       // a word broken across the lines
  } else if (!hyphen && !text.empty() && !next.empty()) {  // a hyphenated compound goes on unbroken
    text += ' ';
  }
  text += next;
}

// The paragraph's box grown over the line's.
void cover(TextLine& paragraph, const TextLine& line) {
  paragraph.x0 = std::min(paragraph.x0, line.x0);
  paragraph.y0 = std::min(paragraph.y0, line.y0);
  paragraph.x1 = std::max(paragraph.x1, line.x1);
  paragraph.y1 = std::max(paragraph.y1, line.y1);
}

}  // namespace

std::vector<TextLine> reader_lines(std::span<const ReaderGlyph> glyphs) {
  const std::vector<std::vector<std::size_t>> labels = placed_labels(glyphs);
  std::vector<std::optional<std::size_t>> label_of(glyphs.size());
  for (std::size_t k = 0; k < labels.size(); ++k) {
    for (const std::size_t g : labels[k]) label_of[g] = k;
  }
  std::vector<TextLine> lines;
  for (std::size_t begin = 0; begin < glyphs.size();) {
    std::size_t end = begin + 1;
    while (end < glyphs.size() && glyphs[end].line == glyphs[begin].line) ++end;
    std::vector<std::size_t> line;
    for (std::size_t k = begin; k < end; ++k) {
      if (!label_of[k]) line.push_back(k);
    }
    add_reader_line(glyphs, line, lines);
    // A label goes where the reader meets its first letter.
    for (std::size_t k = begin; k < end; ++k) {
      if (label_of[k] && labels[*label_of[k]].front() == k) lines.push_back(label_line(glyphs, labels[*label_of[k]]));
    }
    begin = end;
  }
  return lines;
}

std::vector<std::vector<std::size_t>> paragraph_lines(std::span<const TextLine> lines) {
  const double width = detail::text_width(lines);
  std::vector<std::vector<std::size_t>> paragraphs;
  std::optional<OpenParagraph> open;
  std::size_t open_at = 0;  // the open paragraph's place in paragraphs
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const TextLine& line = lines[k];
    const bool cell = line.cell && !detail::is_prose(line, width);
    // Under a line of prose a cell may be its paragraph's short last line.
    if (open && (!cell || detail::is_prose(open->last, width)) && continues_paragraph(*open, line)) {
      cover(open->paragraph, line);
      open->last = line;
      ++open->lines;
      paragraphs[open_at].push_back(k);
      continue;
    }
    paragraphs.push_back({k});
    // A mark of a few ems beside the paragraph's last line (its number in
    // the margin) leaves the paragraph open.
    if (open && line.x1 - line.x0 <= 3 * em(line) && (line.x1 <= open->last.x0 || line.x0 >= open->last.x1)) continue;
    open.reset();
    if (!cell) open = OpenParagraph{line, line}, open_at = paragraphs.size() - 1;
  }
  return paragraphs;
}

std::vector<TextLine> join_paragraph_lines(std::vector<TextLine> lines) {
  std::vector<TextLine> paragraphs;
  for (const std::vector<std::size_t>& members : paragraph_lines(lines)) {
    TextLine p = std::move(lines[members.front()]);
    for (std::size_t i = 1; i < members.size(); ++i) {
      const TextLine& line = lines[members[i]];
      append_line(p.text, line.text);
      cover(p, line);
    }
    paragraphs.push_back(std::move(p));
  }
  return paragraphs;
}

}  // namespace vl::office
