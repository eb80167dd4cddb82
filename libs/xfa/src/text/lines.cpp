// Paragraphs of XFA text broken into lines and set in a box as runs.
#include <algorithm>
#include <cmath>

#include "base/utf8.hpp"
#include "text/measure.hpp"
#include "xfa/text.hpp"

namespace vl::xfa::text {

namespace {

struct Line {
  std::vector<Word> words;
  double width = 0;
  double largest = 0;
  bool first = true;
  std::optional<model::HAlign> align;
};

// Breaks one paragraph's words into lines of at most avail points.
class LineBreaker {
 public:
  // Serves one paragraph and appends to the list shared by the whole text. It keeps references to
  // para, base and lines, which must outlive it.
  LineBreaker(double avail, const model::ParaStyle& para, const Font& base, std::optional<model::HAlign> align,
              std::vector<Line>& lines)
      : avail_(avail), para_(para), base_(base), align_(align), lines_(lines) {
    // A line without words still needs a height, so the largest size starts from the base font.
    line_.largest = base.size;
  }

  void add(Word word) {
    const double room = avail_ - first_line_indent(para_, line_.first);
    const bool fits = line_.width + word.width <= room;
    if (!fits && !line_.words.empty()) close();
    // The room is computed again because close() may have ended the indented first line. With 100
    // available and an indent of 20, a word of 90 is broken on an empty first line, but after
    // other words it moves whole to the next.
    if (word.width > avail_ - first_line_indent(para_, line_.first) && line_.words.empty()) {
      break_word(word);
    } else {
      put(std::move(word));
    }
    placed_ = true;
  }

  void finish(bool last_paragraph) {
    // An empty paragraph gives a blank line unless it is the last, so "a\n" makes one line and
    // "a\n\nb" three.
    if (!line_.words.empty() || (!placed_ && !last_paragraph)) close();
  }

 private:
  void put(Word word) {
    line_.largest = std::fmax(line_.largest, word.font.size);
    line_.width += word.width;
    line_.words.push_back(std::move(word));
  }

  void close() {
    line_.align = align_;
    lines_.push_back(std::move(line_));
    line_ = Line{};
    line_.largest = base_.size;
    line_.first = false;
  }

  // Between characters, each piece as wide as the line allows; one
  // character wider than the line stands alone.
  void break_word(const Word& word) {
    std::string piece;
    Measure m;
    for (std::size_t at = 0; at < word.text.size();) {
      const std::size_t start = at;
      const char32_t ch = base::utf8::next_char(word.text, at);
      piece.append(word.text, start, at - start);
      m.add(ch);
      const double room = avail_ - first_line_indent(para_, line_.first);
      // Needs two characters, so that one can stay when the last is taken back. This makes the
      // loop advance even when a single character is too wide.
      if (m.width(word.font) > room && m.chars >= 2) {
        // Takes back the character just added, by its byte length here and its width below. For
        // "aaa" in plain Helvetica at 10 with room 10, two letters measure 11.12, so "a" is kept
        // and the second starts a new line.
        std::string kept = piece.substr(0, piece.size() - (at - start));
        Measure kept_m{m.thousandths - standard_char_width(ch), m.chars - 1};
        put(Word{std::move(kept), word.font, kept_m.width(word.font)});
        close();
        piece = word.text.substr(start, at - start);
        m = Measure{};
        m.add(ch);
      }
    }
    // The last piece stays on the open line, so the following words can join it.
    if (!piece.empty()) put(Word{std::move(piece), word.font, m.width(word.font)});
  }

  double avail_;
  const model::ParaStyle& para_;
  const Font& base_;
  std::optional<model::HAlign> align_;
  std::vector<Line>& lines_;
  Line line_;
  bool placed_ = false;
};

double line_height(const model::ParaStyle& para, const Line& line) {
  return para.line_height ? *para.line_height : line_height_for_size(line.largest);
}

}  // namespace

// A negative indent counts as zero, so a hanging indent does not widen the first line.
double first_line_indent(const model::ParaStyle& para, bool first) {
  return first ? std::fmax(para.text_indent, 0.0) : 0.0;
}

double trailing_space_width(const Word& word) { return word.text.ends_with(' ') ? text_width(word.font, " ") : 0.0; }

// Returns nullopt for characters to be dropped, the soft hyphen and zero-width ones; other spaces
// and line breaks become a plain space, and dashes and quotes their ASCII form.
std::optional<char32_t> normalize_char(char32_t ch) {
  switch (ch) {
    case 0x09:
    case 0x0A:
    case 0x0D:
    case 0x2009:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x3000: return U' ';
    case 0xAD:
    case 0x200B:
    case 0x200C:
    case 0x200D:
    case 0xFEFF: return std::nullopt;
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013: return U'-';
    case 0x2018:
    case 0x2019: return U'\'';
    default: return ch;
  }
}

// Must see the text before split_words does, because normalising turns the breaks into spaces. The
// piece after the last break is added even when empty, so the result has at least one paragraph.
std::vector<model::RichParagraph> plain_paragraphs(std::string_view text) {
  std::vector<model::RichParagraph> out;
  const auto piece_of = [](std::string_view piece) {
    model::RichParagraph p;
    p.runs.emplace_back().text = std::string(piece);
    return p;
  };
  std::size_t piece = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const char32_t ch = base::utf8::next_char(text, at);
    if (ch == '\n' || ch == '\r' || ch == 0x2028 || ch == 0x2029) {
      out.push_back(piece_of(text.substr(piece, start - piece)));
      piece = at;
    }
  }
  out.push_back(piece_of(text.substr(piece)));
  return out;
}

// A word keeps its closing space: "to be" gives "to " and "be". The end of a run ends a word as
// well, so a line may break where the style changes inside a word.
std::vector<Word> split_words(const std::vector<model::RichRun>& runs, const Font& base, const TextCallback& callback) {
  std::vector<Word> words;
  for (const model::RichRun& run : runs) {
    const Font font = Font::for_rich_run(base, run);
    std::string normalised;
    if (!run.embed) {
      normalised.reserve(run.text.size());
      for (std::size_t at = 0; at < run.text.size();) {
        if (const auto ch = normalize_char(base::utf8::next_char(run.text, at))) base::utf8::append(normalised, *ch);
      }
    }
    // Text from the callback is used as it comes, without normalising; with no callback an embed
    // is empty.
    const std::string text = run.embed ? (callback ? callback(*run.embed) : std::string()) : std::move(normalised);
    std::string buffer;
    Measure m;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t start = at;
      const char32_t ch = base::utf8::next_char(text, at);
      buffer.append(text, start, at - start);
      m.add(ch);
      if (ch == U' ') {
        words.push_back(Word{std::move(buffer), font, m.width(font)});
        // A moved-from string has an unspecified content, so it is cleared before reuse.
        buffer.clear();
        m = Measure{};
      }
    }
    if (!buffer.empty()) words.push_back(Word{std::move(buffer), font, m.width(font)});
  }
  return words;
}

// Counts UTF-8 bytes rather than characters, so "é" adds 2; an embed adds 1 whatever text it
// yields.
std::uint64_t character_count(const std::vector<model::RichParagraph>& paragraphs) {
  std::uint64_t n = 0;
  for (const model::RichParagraph& p : paragraphs) {
    for (const model::RichRun& r : p.runs) n += r.embed ? 1 : r.text.size();
  }
  return n;
}

TextBlock lay_out_text(const std::vector<model::RichParagraph>& paragraphs, const layout::Rect& box,
                       const model::ParaStyle& para, const Font& base, const TextCallback& callback) {
  const double avail = std::fmax(box.width - para.margin_left - para.margin_right, 1.0);
  std::vector<Line> lines;
  double spacing = 0;
  for (std::size_t p = 0; p < paragraphs.size(); ++p) {
    LineBreaker breaker(avail, para, base, paragraphs[p].align, lines);
    for (Word& word : split_words(paragraphs[p].runs, base, callback)) breaker.add(std::move(word));
    breaker.finish(p + 1 == paragraphs.size());
    spacing += para.space_above + para.space_below;
  }
  TextBlock block;
  block.height = spacing;
  for (const Line& line : lines) block.height += line_height(para, line);

  double y0 = box.y;
  // When the text is taller than the box the offset is held at zero, so it starts at the top and
  // runs over the bottom.
  if (para.valign == model::VAlign::Middle) y0 = box.y + std::fmax((box.height - block.height) * 0.5, 0.0);
  if (para.valign == model::VAlign::Bottom) y0 = box.y + std::fmax(box.height - block.height, 0.0);
  double top = y0 + para.space_above;
  for (const Line& line : lines) {
    const double m = line_height(para, line);
    const double c = line.largest;
    const double indent = first_line_indent(para, line.first);
    // The closing space is left out of the width, so right-aligned text ends flush and centred
    // text is not pushed left.
    const double u = std::fmax(line.width - (line.words.empty() ? 0.0 : trailing_space_width(line.words.back())), 0.0);
    double x = box.x + para.margin_left + indent;
    switch (line.align.value_or(para.halign)) {
      case model::HAlign::Center: x += std::fmax((avail - indent - u) * 0.5, 0.0); break;
      case model::HAlign::Right: x += std::fmax(avail - indent - u, 0.0); break;
      default: break;
    }
    // For a line height of 11.5 and a largest size of 10, half the spare 3.5 and then 0.8 are
    // taken off, which puts the baseline 8.95 below the line's top.
    const double baseline = top + m - 0.5 * std::fmax(m - 0.8 * c, 0.0) - 0.08 * c;
    std::optional<Run> run;
    for (const Word& word : line.words) {
      // Neighbouring words in the same font merge into one run. x moves on by the finished run's
      // measured width, trailing spaces included, when the font changes.
      if (run && run->font == word.font) {
        run->text += word.text;
        continue;
      }
      if (run) {
        x += text_width(run->font, run->text);
        block.runs.push_back(std::move(*run));
      }
      run = Run{word.text, word.font, x, baseline};
    }
    if (run) block.runs.push_back(std::move(*run));
    top += m;
  }
  return block;
}

double text_height(const std::vector<model::RichParagraph>& paragraphs, double width, const model::ParaStyle& para,
                   const Font& base, const TextCallback& callback) {
  model::ParaStyle top = para;
  top.valign = model::VAlign::Top;
  // A box of zero height will do, because the block's height is summed from spacing and lines and
  // does not depend on the box's height.
  return lay_out_text(paragraphs, layout::Rect::make(0, 0, std::fmax(width, 1.0), 0), top, base, callback).height;
}

}  // namespace vl::xfa::text
