// Joining runs into lines and lines into paragraphs, with fixed tolerances
// relative to the text size; each step looks only at the last line and the
// last paragraph.
#include <cmath>

#include "walk.hpp"

namespace vl::edit::text {
namespace {

// NaN stands for an edge not known yet, so the other value wins; the result is NaN only if both
// are.
double union_low(double a, double b) { return std::isnan(a) ? b : std::isnan(b) ? a : std::fmin(a, b); }
double union_high(double a, double b) { return std::isnan(a) ? b : std::isnan(b) ? a : std::fmax(a, b); }

void grow(cos::Rect& box, const cos::Rect& other) {
  box = {union_low(box.x0, other.x0), union_low(box.y0, other.y0), union_high(box.x1, other.x1),
         union_high(box.y1, other.y1)};
}

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_white(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_white(text.back())) text.remove_suffix(1);
  return text;
}

// Position is measured from the end of the previous run, style from the line. With a previous size
// of 10 ending at x = 100, the run must start between 90 and 130 with its baseline less than 3
// away. Both runs must also come from one stream and one text object.
bool same_line(const TextLine& line, const detail::PreviousRun& previous, const detail::TextRun& run,
               std::size_t source) {
  const double s = previous.size;
  return source == previous.source && run.text_object_number == previous.text_object_number && line.font == run.font &&
         std::abs(run.size - line.size) < 0.01 && run.bold == line.bold && run.italic == line.italic &&
         fill_rgb(run.state.fill) == line.colour && std::abs(run.baseline_y - previous.baseline_y) < 0.3 * s &&
         previous.end_x - s < run.start_x && run.start_x < previous.end_x + 3 * s;
}

TextLine start_line(const detail::TextRun& run, std::size_t source) {
  TextLine line;
  line.text = run.text;
  line.font = run.font;
  line.base_font = run.base_font;
  // add_run appends further operations behind this one, so the front stays the line's first;
  // replace_line_text writes the new text there.
  line.operations = {run.operation};
  line.start.state = run.state.text_state();
  line.start.text_object_state = run.text_object_state.text_state();
  line.start.text_matrix = run.start_matrix;
  line.start.line_matrix = run.line_matrix;
  const content::Matrix r = run.start_matrix.multiply(run.state.ctm);
  // The length on the page of one vertical unit of text space: a text matrix scaling by 2 under a
  // page matrix scaling by 1.5 gives 3. edit_paragraph divides page sizes by it.
  line.start.scale = std::hypot(r.c, r.d);
  line.start.ctm = run.state.ctm;
  line.start.baseline_y = run.baseline_y;
  line.start.start_x = run.start_x;
  line.start.text_object_start = run.text_object_start;
  line.box = run.box;
  line.size = run.size;
  line.colour = fill_rgb(run.state.fill);
  line.source = source;
  line.bold = run.bold;
  line.italic = run.italic;
  line.decoded = run.decoded;
  return line;
}

// One agreement is enough, of starts, centres or right edges, so left-aligned, centred and
// right-aligned paragraphs all hold together. The tolerance is one text size, at least 1.
bool lines_aligned(const TextLine& q, const TextLine& line) {
  const double t = std::fmax(line.size, 1);
  return std::abs(q.start.start_x - line.start.start_x) < t ||
         std::abs((q.box.x0 + q.box.x1) / 2 - (line.box.x0 + line.box.x1) / 2) < t ||
         std::abs(q.box.x1 - line.box.x1) < t;
}

// GCC 12 at -O2 and above takes the pitch for read while it is unset.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
bool continues_paragraph(const TextLine& q, const TextLine& line, std::optional<double> pitch) {
  // Positive when the new line is lower on the page. At size 10 it must lie between 8 and 25, and
  // once a pitch of 12 is set, also between 9.6 and 14.4.
  const double d = q.start.baseline_y - line.start.baseline_y;
  return q.source == line.source && q.font == line.font && q.base_font == line.base_font && q.bold == line.bold &&
         q.italic == line.italic && q.colour == line.colour && std::abs(q.size - line.size) < 0.01 &&
         lines_aligned(q, line) && 0.8 * line.size < d && d < 2.5 * line.size &&
         (!pitch || std::abs(d - *pitch) < 0.2 * *pitch);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace

namespace detail {

void add_run(std::vector<TextLine>& lines, std::optional<PreviousRun>& previous, const TextRun& run,
             std::size_t source) {
  if (previous && !lines.empty() && same_line(lines.back(), *previous, run, source)) {
    TextLine& line = lines.back();
    // A wide gap stands for a space the content never wrote; none is added where either side
    // already has one.
    if (run.start_x - previous->end_x > kWordGapEm * line.size && !line.text.ends_with(' ') &&
        !run.text.starts_with(' ')) {
      line.text += ' ';
    }
    line.text += run.text;
    grow(line.box, run.box);
    line.operations.push_back(run.operation);
    // One run that failed to decode marks the whole line.
    line.decoded = line.decoded && run.decoded;
    line.colour = fill_rgb(run.state.fill);
  } else {
    lines.push_back(start_line(run, source));
  }
  // Updated for blank runs too, since the next run is measured from here. The floor of 1 keeps the
  // tolerances in same_line from shrinking to nothing at tiny sizes.
  previous = PreviousRun{source, run.text_object_number, run.baseline_y, run.end_x, std::fmax(run.size, 1)};
}

void drop_blank_lines(std::vector<TextLine>& lines) {
  std::erase_if(lines, [](const TextLine& line) { return trimmed(line.text).empty(); });
}

}  // namespace detail

// Paragraph::lines holds indices into the given list, so they are valid only with that same list.
std::vector<Paragraph> group_paragraphs(const std::vector<TextLine>& lines) {
  std::vector<Paragraph> paragraphs;
  std::optional<double> pitch;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TextLine& line = lines[i];
    if (!paragraphs.empty() && continues_paragraph(lines[paragraphs.back().lines.back()], line, pitch)) {
      Paragraph& p = paragraphs.back();
      // The first two lines set the pitch and later ones are held to it, so slow drift can't
      // stretch a paragraph.
      if (!pitch) pitch = lines[p.lines.back()].start.baseline_y - line.start.baseline_y;
      // A hyphen at a line's end is taken as a word break: "exam-" and "ple" become "example". The
      // lines themselves keep their hyphens.
      if (p.text.ends_with('-')) {
        p.text.pop_back();
      } else {
        p.text += ' ';
      }
      p.text += trimmed(line.text);
      grow(p.box, line.box);
      p.lines.push_back(i);
      continue;
    }
    paragraphs.push_back(Paragraph{std::string(trimmed(line.text)),
                                   line.base_font,
                                   {i},
                                   line.box,
                                   line.size,
                                   line.colour,
                                   line.bold,
                                   line.italic});
    pitch.reset();
  }
  return paragraphs;
}

}  // namespace vl::edit::text
