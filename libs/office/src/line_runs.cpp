// Joining a line's style runs into one line, and lines into paragraphs.
#include "office/line_runs.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "reading_box.hpp"

namespace vl::office {
namespace {

// The font size in points; text without one is taken as 10 pt.
double em(const TextLine& run) { return run.size > 0 ? run.size : 10; }

bool continues(const TextLine& line, const TextLine& run) {
  if (line.text.find('\n') != std::string::npos || run.text.find('\n') != std::string::npos) return false;
  const double overlap = std::min(line.y1, run.y1) - std::max(line.y0, run.y0);
  const double lower = std::min(line.y1 - line.y0, run.y1 - run.y0);
  if (lower <= 0 || overlap < 0.5 * lower) return false;
  const double size = std::max(em(line), em(run));
  const double gap = run.x0 - line.x1;
  return gap >= -size / 3 && gap <= size;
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
  return above.x1 >= open.paragraph.x1 - 3 * size;                      // a short line ends its paragraph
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

}  // namespace

std::vector<TextLine> join_line_runs(std::vector<TextLine> runs) {
  std::vector<TextLine> lines;
  std::size_t widest = 0;  // bytes of text of the current line's style run
  for (TextLine& run : runs) {
    if (lines.empty() || !continues(lines.back(), run)) {
      widest = run.text.size();
      lines.push_back(std::move(run));
      continue;
    }
    TextLine& line = lines.back();
    const double gap = run.x0 - line.x1;
    if (gap > std::max(em(line), em(run)) / 5 && !line.text.empty() && !run.text.empty() &&
        !is_space(line.text.back()) && !is_space(run.text.front())) {
      line.text += ' ';
    }
    line.text += run.text;
    line.x0 = std::min(line.x0, run.x0);
    line.y0 = std::min(line.y0, run.y0);
    line.x1 = std::max(line.x1, run.x1);
    line.y1 = std::max(line.y1, run.y1);
    if (run.text.size() > widest) {
      widest = run.text.size();
      line.size = run.size;
      line.colour = run.colour;
      line.bold = run.bold;
      line.italic = run.italic;
    }
  }
  return lines;
}

std::vector<TextLine> in_reading_order(std::vector<TextLine> lines) {
  std::vector<render::order::Item> items;
  items.reserve(lines.size());
  for (const TextLine& line : lines)
    items.push_back(detail::reading_item(line.x0, line.y0, line.x1, line.y1, line.size));
  std::vector<TextLine> out;
  out.reserve(lines.size());
  for (const std::size_t i : render::order::reading_order(items)) out.push_back(std::move(lines[i]));
  return out;
}

std::vector<TextLine> join_paragraph_lines(std::vector<TextLine> lines) {
  std::vector<TextLine> paragraphs;
  std::optional<OpenParagraph> open;
  for (TextLine& line : lines) {
    if (open && continues_paragraph(*open, line)) {
      TextLine& p = open->paragraph;
      append_line(p.text, line.text);
      p.x0 = std::min(p.x0, line.x0);
      p.y0 = std::min(p.y0, line.y0);
      p.x1 = std::max(p.x1, line.x1);
      p.y1 = std::max(p.y1, line.y1);
      open->last = std::move(line);
      ++open->lines;
      continue;
    }
    if (open) paragraphs.push_back(std::move(open->paragraph));
    open = OpenParagraph{line, line};
  }
  if (open) paragraphs.push_back(std::move(open->paragraph));
  return paragraphs;
}

}  // namespace vl::office
