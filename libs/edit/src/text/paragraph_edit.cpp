// Replacing a paragraph: its old text-showing operations go and one
// self-contained block, bracketed by q and Q, draws the new text where its
// text object began, rewrapped to a width in the paragraph's own font or a
// standard one.
#include <algorithm>
#include <cmath>
#include <functional>

#include "base/ligatures.hpp"
#include "base/utf8.hpp"
#include "content/operators.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "edit/objects.hpp"
#include "edit/text/japanese_font.hpp"
#include "edit_support.hpp"
#include "fonts/pdf_font.hpp"
#include "fonts/standard_text.hpp"
#include "model/page_geometry.hpp"
#include "spaced_show.hpp"

namespace vl::edit::text {
namespace {

namespace ops = content::op;

constexpr double kMaxWidth = 14400;

// Unicode white space but the ideographic space, which stays in words.
bool is_word_break(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F;
}

std::vector<std::string> split_words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const char32_t c = base::utf8::next_char(text, at);
    if (is_word_break(c)) {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word.append(text.substr(start, at - start));
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

std::size_t char_count(std::string_view text) { return base::utf8::decode(text).size(); }

// The measuring context of one edit.
struct Measure {
  // The paragraph's own font when it draws the new text.
  const fonts::PdfFont* own = nullptr;
  // Else the fallback built for text WinAnsi cannot show.
  const JapaneseFont* japanese = nullptr;
  double size = 0;
  double char_spacing = 0;
  double word_spacing = 0;
  double horizontal_scale = 1;
  bool bold = false;
  added::FontFamily family = added::FontFamily::Helvetica;
  double scale = 1;
  // The own font's space when it advances nothing: a gap instead.
  std::optional<detail::BlankSpace> blank;
};

double standard_width(bool bold, added::FontFamily family, std::string_view text, double size) {
  switch (family) {
    case added::FontFamily::Times: return fonts::standard_text_width(text, size) * 0.92;
    case added::FontFamily::Courier: return static_cast<double>(char_count(text)) * 0.6 * size;
    case added::FontFamily::Helvetica: break;
  }
  return fonts::standard_text_width(text, size) * (bold ? 1.05 : 1);
}

// Page points.
double measure_width(const Measure& m, std::string_view text) {
  double width = 0;
  if (m.own) {
    const std::optional<base::ByteVec> bytes = m.own->encode(text);
    if (!bytes) return 0;
    for (const fonts::CharCode code : m.own->char_codes(*bytes)) {
      if (m.blank && code == m.blank->code) {
        width += m.blank->em * m.size;
        continue;
      }
      width += m.own->char_width(code.code) * m.size + m.char_spacing +
               (fonts::PdfFont::is_word_space(code.code, code.length) ? m.word_spacing : 0);
    }
  } else {
    width = (m.japanese ? m.japanese->text_width(text, m.size) : standard_width(m.bold, m.family, text, m.size)) +
            static_cast<double>(char_count(text)) * m.char_spacing;
  }
  return width * m.horizontal_scale * m.scale;
}

// Whether the candidate text fits on the line of that index.
using Fits = std::function<bool(std::size_t line, const std::string& candidate)>;

// A piece of a line: a word, or the part of one before the hyphen that
// ends its line, the rest of the word starting the next; the hyphen goes
// when the word's parts meet on one line again, unless the word has it.
struct Piece {
  std::string text;
  bool joins = false;
  bool drops_hyphen = false;
};

// The old lines as pieces: where each line starts among them and where
// each of the paragraph's words does (and the end), when the lines make up
// those words; else nothing.
struct OldLines {
  std::vector<Piece> pieces;
  std::vector<std::size_t> line_starts;
  std::vector<std::size_t> word_starts;
};

std::optional<OldLines> old_lines(const std::vector<TextLine>& lines, const Paragraph& paragraph,
                                  const std::vector<std::string>& words) {
  OldLines out;
  std::size_t word = 0;
  std::string pending;  // a broken word's text so far
  for (const std::size_t l : paragraph.lines) {
    const std::vector<std::string> line = split_words(lines[l].text);
    if (line.empty()) continue;
    out.line_starts.push_back(out.pieces.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (word >= words.size()) return std::nullopt;
      if (pending.empty()) out.word_starts.push_back(out.pieces.size());
      const std::string joined = pending + line[i];
      const std::string& whole = words[word];
      if (joined == whole) {
        out.pieces.push_back({line[i], false, false});
        pending.clear();
        ++word;
        continue;
      }
      if (i + 1 != line.size() || joined.size() < 2 || joined.back() != '-') return std::nullopt;
      if (whole.starts_with(joined)) {
        out.pieces.push_back({line[i], true, false});
        pending = joined;
      } else if (whole.starts_with(std::string_view(joined).substr(0, joined.size() - 1))) {
        out.pieces.push_back({line[i], true, true});
        pending = joined.substr(0, joined.size() - 1);
      } else {
        return std::nullopt;
      }
    }
  }
  if (!pending.empty() || word != words.size()) return std::nullopt;
  out.word_starts.push_back(out.pieces.size());
  return out;
}

// The pieces joined as a line shows them.
std::string line_text(const std::vector<Piece>& pieces, std::size_t from, std::size_t to) {
  std::string line;
  for (std::size_t i = from; i < to; ++i) {
    if (i > from && pieces[i - 1].drops_hyphen) {
      line.pop_back();
    } else if (i > from && !pieces[i - 1].joins) {
      line += ' ';
    }
    line += pieces[i].text;
  }
  return line;
}

// The words set in lines, greedily: as many as fit on each line, a word
// wider than the line alone. Given the old lines, the lines whose words
// did not change keep their breaks and hyphens: those before the first
// changed word stay as they were, and once a new line ends where an old
// one did after the last changed word, the old lines follow. Given how a
// line fits with its spaces closed up (justified lines), a line may close
// up to end where its old one did, or end one piece early to.
std::vector<std::string> wrap_words(const std::vector<std::string>& words, const Fits& fits,
                                    const std::vector<std::string>& old_words = {},
                                    const std::optional<OldLines>& old = std::nullopt, const Fits& tight = nullptr) {
  // A word typed with its ligatures spelled out is the same word.
  const auto same = [&](std::size_t word, std::size_t old_word) {
    return words[word] == old_words[old_word] ||
           base::spell_out_ligatures(words[word]) == base::spell_out_ligatures(old_words[old_word]);
  };
  std::size_t same_start = 0;
  std::size_t same_end = 0;
  if (old) {
    while (same_start < words.size() && same_start < old_words.size() && same(same_start, same_start)) ++same_start;
    while (same_end < words.size() - same_start && same_end < old_words.size() - same_start &&
           same(words.size() - 1 - same_end, old_words.size() - 1 - same_end)) {
      ++same_end;
    }
  }
  // The unchanged words keep their old pieces, the others are whole.
  std::vector<Piece> pieces;
  const auto old_pieces = [&](std::size_t word) {
    for (std::size_t i = old->word_starts[word]; i < old->word_starts[word + 1]; ++i) pieces.push_back(old->pieces[i]);
  };
  for (std::size_t i = 0; i < same_start; ++i) old_pieces(i);
  for (std::size_t i = same_start; i < words.size() - same_end; ++i) pieces.push_back({words[i], false, false});
  for (std::size_t i = old_words.size() - same_end; i < old_words.size(); ++i) old_pieces(i);
  // Old line starts among the new pieces: those within the unchanged
  // beginning, and those within the unchanged end.
  std::vector<std::size_t> before;
  std::vector<std::size_t> after;
  if (old) {
    const std::size_t kept_start = old->word_starts[same_start];
    const std::size_t kept_end = old->word_starts[old_words.size() - same_end];
    for (const std::size_t start : old->line_starts) {
      if (start > 0 && start <= kept_start) before.push_back(start);
      if (start > kept_start && start >= kept_end) after.push_back(start - old->pieces.size() + pieces.size());
    }
  }
  std::vector<std::string> lines;
  std::size_t at = 0;
  std::size_t kept = 0;
  bool following = false;
  while (at < pieces.size()) {
    std::size_t end = at + 1;
    if (kept < before.size()) {
      end = before[kept++];
    } else if (following) {
      const auto next = std::upper_bound(after.begin(), after.end(), at);
      end = next == after.end() ? pieces.size() : *next;
    } else {
      // Among kept justified lines the new ones are set as tightly.
      const Fits& fit = old && tight ? tight : fits;
      while (end < pieces.size() && fit(lines.size(), line_text(pieces, at, end + 1))) ++end;
      // Where a justified line can close up to end where its old one did,
      // or can give up its last piece to, the old lines follow.
      const auto next = std::lower_bound(after.begin(), after.end(), end);
      if (next != after.end() && *next == end) {
        following = true;
      } else if (tight && next != after.end() && tight(lines.size(), line_text(pieces, at, *next))) {
        end = *next;
        following = true;
      } else if (tight && next != after.begin() && *(next - 1) + 1 == end && *(next - 1) > at) {
        end = *(next - 1);
        following = true;
      }
    }
    lines.push_back(line_text(pieces, at, end));
    at = end;
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

// Lines set flush with both edges: every line but the last ends within a
// small tolerance of the right edge, and there are at least two such
// lines or the first one widens its spaces.
bool is_justified(const std::vector<TextLine>& lines, const Paragraph& paragraph) {
  if (paragraph.lines.size() < 2) return false;
  const double tolerance = std::max(1.0, 0.25 * paragraph.size);
  for (std::size_t i = 0; i + 1 < paragraph.lines.size(); ++i) {
    if (std::fabs(lines[paragraph.lines[i]].box.x1 - paragraph.box.x1) > tolerance) return false;
  }
  if (std::fabs(lines[paragraph.lines.back()].box.x1 - paragraph.box.x1) <= tolerance) return false;
  return paragraph.lines.size() >= 3 || lines[paragraph.lines.front()].start.state.word_spacing != 0;
}

content::Operation operation(std::string_view keyword, std::initializer_list<double> numbers) {
  std::vector<cos::Object> operands;
  for (const double n : numbers) operands.push_back(content::number(n));
  return content::Operation(keyword, std::move(operands));
}

content::Operation matrix_operation(std::string_view keyword, const content::Matrix& m) {
  return operation(keyword, {m.a, m.b, m.c, m.d, m.e, m.f});
}

bool is_text_showing(const content::OperationView& op) {
  return op.is(ops::kShowText) || op.is(ops::kShowTextArray) || op.is(ops::kNextLineShowText) ||
         op.is(ops::kNextLineShowTextSpaced);
}

// Where the lines after the first begin, as x in the first line's text
// space: a first-line indent (or a hanging one) is kept by the rewrite.
double rest_of_lines_x(const LineStart& first, const LineStart& second, double width) {
  const std::optional<content::Matrix> inverse = first.text_matrix.multiply(first.ctm).invert();
  if (!inverse) return 0;
  const auto [px, py] = second.text_matrix.multiply(second.ctm).apply(0, 0);
  const double x = inverse->apply(px, py).first;
  return std::isfinite(x) && std::fabs(x) < width ? x : 0;
}

Error message(std::string text) { return Error::message(std::move(text)); }

// Where the rewrapped paragraph reaches below its old box: the strip
// between the two bottoms, as wide as the wrapping width.
struct Growth {
  double x0 = 0;
  double x1 = 0;
  double bottom = 0;
  double old_bottom = 0;
  std::size_t old_lines = 0;
  std::size_t new_lines = 0;
};

bool reaches_into(const Growth& g, double x0, double y0, double x1, double y1) {
  // Less than half a point of touching is the same line spacing, not overlap.
  constexpr double kSlack = 0.5;
  return x0 < g.x1 - kSlack && x1 > g.x0 + kSlack && y0 < g.old_bottom - kSlack && y1 > g.bottom + kSlack;
}

// "the edited paragraph is now 2 lines longer and overlaps the text below
// it" when the strip the block grew into holds other text, images or
// added items of the page (the paragraph itself aside); nothing when it
// did not grow.
std::optional<std::string> overlap_warning(const cos::Document& document, std::size_t page, std::size_t paragraph,
                                           const std::vector<Paragraph>& paragraphs, const Growth& g) {
  if (g.bottom >= g.old_bottom - 0.5) return std::nullopt;
  bool text = false;
  bool graphics = false;
  if (const auto listed = objects::page_objects(document, page); listed.ok()) {
    for (const objects::PageObject& object : *listed) {
      const bool is_text = object.reference.kind == objects::ObjectKind::Text;
      if ((is_text && object.reference.index == paragraph) ||
          !reaches_into(g, object.rect[0], object.rect[1], object.rect[2], object.rect[3])) {
        continue;
      }
      (is_text ? text : graphics) = true;
    }
  } else {
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
      const cos::Rect& r = paragraphs[i].box;
      text = text || (i != paragraph && reaches_into(g, r.x0, r.y0, r.x1, r.y1));
    }
  }
  if (!text && !graphics) return std::nullopt;
  std::string longer = "reaches further down";
  if (g.new_lines > g.old_lines) {
    const std::size_t more = g.new_lines - g.old_lines;
    longer = "is now " + std::to_string(more) + (more == 1 ? " line" : " lines") + " longer";
  }
  const char* what = text && graphics ? "the text and graphics" : text ? "the text" : "the graphics";
  return "the edited paragraph " + longer + " and overlaps " + what + " below it";
}

base::Status<Error> check_numbers(const ParagraphChange& change) {
  const auto finite = [](const std::optional<double>& v) { return !v || std::isfinite(*v); };
  if (change.offset && (!std::isfinite(change.offset->first) || !std::isfinite(change.offset->second))) {
    return base::err(message("the paragraph can't be moved that far"));
  }
  const std::pair<const std::optional<double>*, const char*> numbers[] = {
      {&change.width, "width"},
      {&change.size, "size"},
      {&change.scale, "scale"},
      {&change.line_spacing, "line spacing"},
      {&change.char_spacing, "character spacing"},
  };
  for (const auto& [value, what] : numbers) {
    if (!finite(*value)) return base::err(message(std::string("the paragraph's ") + what + " must be a number"));
  }
  if (change.color &&
      !std::all_of(change.color->begin(), change.color->end(), [](double v) { return std::isfinite(v); })) {
    return base::err(message("the paragraph's colour must be three numbers"));
  }
  return base::ok_status<Error>();
}

}  // namespace

base::Result<ParagraphOutcome, Error> edit_paragraph(cos::Document& document, std::size_t page,
                                                     std::size_t paragraph_index,
                                                     const std::optional<std::string>& new_text,
                                                     const ParagraphChange& change) {
  VL_TRY(const detail::PageContent content, detail::read_page(document, page));
  const std::vector<Paragraph> paragraphs = group_paragraphs(content.lines);
  if (paragraph_index >= paragraphs.size()) {
    return base::err(
        message("page " + std::to_string(page + 1) + " has no paragraph " + std::to_string(paragraph_index + 1)));
  }
  const Paragraph& paragraph = paragraphs[paragraph_index];
  cos::Dictionary resources = detail::page_resources(document, content.page);
  cos::Dictionary fonts = detail::page_fonts(document, resources);
  std::string text;
  for (const std::string& word : split_words(new_text.value_or(paragraph.text))) {
    if (!text.empty()) text += ' ';
    text += word;
  }
  const TextLine& first = content.lines[paragraph.lines.front()];
  if (!first.start.state.font) return base::err(message("the paragraph has no font"));
  VL_CHECK(check_numbers(change));

  const double s = std::max(first.start.scale, 1e-6);
  const double f = first.start.state.font->second;
  const double size = change.size ? std::max(*change.size / s, 0.1) : f;
  TextState working = first.start.state;
  if (change.char_spacing) working.char_spacing = *change.char_spacing / s;
  if (change.scale) working.horizontal_scale = std::clamp(*change.scale / 100, 0.1, 10.0);

  std::optional<fonts::PdfFont> own_font;
  if (const cos::Resolved<cos::Dictionary> dict = cos::dictionary(document, cos::Resolved<cos::Dictionary>(fonts),
                                                                  cos::KeyView(first.start.state.font->first))) {
    own_font = fonts::PdfFont::load(document, *dict);
  }
  const bool own = !change.font && !change.bold && own_font && own_font->encode(text).has_value();
  if (!own) text = base::spell_out_ligatures(text);
  const FontChoice style =
      change.font.value_or(FontChoice{paragraph.bold, family_of_font_name(paragraph.font), paragraph.italic});
  const bool bold = change.bold.value_or(style.bold);
  std::optional<JapaneseFont> japanese;
  if (!own && needs_fallback_font(text)) {
    VL_TRY(japanese, build_japanese_type3_font(document, fonts, text, style.family, bold));
  }

  const double dx = change.offset ? change.offset->first : 0;
  const double dy = change.offset ? change.offset->second : 0;
  const cos::Rect& box = paragraph.box;
  double width = 0;
  if (change.width) {
    // One em of a size past 14,400 points still fits.
    width = std::max(std::min(*change.width, kMaxWidth), size * s);
  } else if (paragraph.lines.size() == 1) {
    const cos::Rect crop = model::crop_box(content.page.dictionary, document);
    width = std::max({box.x1 - box.x0, size * s, crop.x1 - 36 - (box.x0 + dx)});
  } else {
    width = std::max(box.x1 - box.x0, size * s);
  }
  // A justified paragraph stays justified unless asked otherwise.
  const Align align = change.align.value_or(is_justified(content.lines, paragraph) ? Align::Justify : Align::Left);
  // Justified lines widen their spaces afresh: the page's own widening is
  // not part of their words' width.
  Measure measure{own ? &*own_font : nullptr,
                  japanese ? &*japanese : nullptr,
                  size,
                  working.char_spacing,
                  align == Align::Justify ? 0 : working.word_spacing,
                  working.horizontal_scale,
                  bold,
                  style.family,
                  s,
                  own ? detail::blank_space(*own_font, style.family) : std::nullopt};

  // Text-space x where each line starts before alignment, from the first
  // line's origin, and the box's left edge there.
  const double rest_x = paragraph.lines.size() >= 2
                            ? rest_of_lines_x(first.start, content.lines[paragraph.lines[1]].start, width / s)
                            : 0;
  const double left = std::min(0.0, rest_x);
  const bool indented = align == Align::Left || align == Align::Justify;
  const auto line_base = [&](std::size_t i) { return !indented ? left : i == 0 ? 0 : rest_x; };
  const auto line_width = [&](std::size_t i) { return std::max(width - (line_base(i) - left) * s, size * s); };
  const Fits fits = [&](std::size_t line, const std::string& candidate) {
    return measure_width(measure, candidate) <= line_width(line) + 0.5;
  };
  // In its own font and measure, the lines the edit leaves alone keep
  // their breaks.
  const bool same_measure =
      own && !change.width && !change.size && !change.scale && !change.char_spacing && !change.font && !change.bold;
  const std::vector<std::string> old_words = split_words(paragraph.text);
  // Spaces of a justified line close up to half their width at most.
  const Fits tight = [&](std::size_t line, const std::string& candidate) {
    const auto spaces = static_cast<double>(std::count(candidate.begin(), candidate.end(), ' '));
    return measure_width(measure, candidate) - spaces * measure_width(measure, " ") / 2 <= line_width(line) + 0.5;
  };
  const std::vector<std::string> lines = wrap_words(
      split_words(text), fits, old_words, same_measure ? old_lines(content.lines, paragraph, old_words) : std::nullopt,
      align == Align::Justify ? tight : nullptr);

  std::string font_name = first.start.state.font->first;
  std::optional<std::string> reported;
  std::optional<std::string> standard_font;
  if (japanese) {
    font_name = japanese->resource_name;
    reported = japanese->family + " Type3";
  } else if (!own) {
    const std::string base_font(added::base_font_name(style.family, bold, style.italic));
    // Named after its base font, so an earlier edit's text keeps its own.
    font_name = detail::standard_resource_name(base_font);
    standard_font = base_font;
    if (!change.font) reported = base_font;
  }
  const auto encode = [&](std::string_view line) {
    if (own) return own_font->encode(line).value_or(base::ByteVec());
    return japanese ? japanese->encode(line).value_or(base::ByteVec()) : fonts::encode_winansi(line);
  };

  double leading = 0;
  if (change.line_spacing) {
    leading = std::clamp(*change.line_spacing, 0.5, 5.0) * size;
  } else if (paragraph.lines.size() >= 2) {
    leading = (first.start.baseline_y - content.lines[paragraph.lines[1]].start.baseline_y) / s * size / f;
  } else {
    leading = working.leading > 0 ? working.leading : 1.2 * size;
  }

  std::vector<content::Operation> block;
  block.push_back(operation(ops::kSave, {}));
  if (dx != 0 || dy != 0) {
    content::Matrix linear = first.start.ctm;
    linear.e = linear.f = 0;
    const std::optional<content::Matrix> inverse = linear.invert();
    if (!inverse) return base::err(message("the paragraph is drawn in a space it can't be moved in"));
    const auto [tx, ty] = inverse->apply(dx, dy);
    block.push_back(operation(ops::kConcatMatrix, {1, 0, 0, 1, tx, ty}));
  }
  block.push_back(operation(ops::kBeginText, {}));
  TextState written = working;
  written.font = std::pair{font_name, size};
  written.word_spacing = 0;
  if (change.color) {
    written.fill = {operation(ops::kFillRgb, {(*change.color)[0], (*change.color)[1], (*change.color)[2]})};
  }
  for (content::Operation& op : written.operations()) block.push_back(std::move(op));
  block.push_back(matrix_operation(ops::kTextMatrix, first.start.text_matrix));
  const bool word_spacing_applies = !own || !own_font->composite() || measure.blank;
  double previous_x = 0;
  double previous_tw = 0;
  std::vector<std::array<double, 3>> underline;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const double measured = measure_width(measure, line);
    const double room = line_width(i);
    const double slack = std::max(room - measured, 0.0) / s;
    const double x = line_base(i) + (align == Align::Center ? slack / 2 : align == Align::Right ? slack : 0);
    if (i > 0 || x != 0) block.push_back(operation(ops::kMoveText, {x - previous_x, i > 0 ? -leading : 0}));
    previous_x = x;
    const auto spaces = static_cast<double>(std::count(line.begin(), line.end(), ' '));
    double tw = 0;
    if (align == Align::Justify && word_spacing_applies && i + 1 < lines.size() && spaces > 0) {
      // A kept line the page set tighter than its font's spaces closes up.
      tw = (room - measured) / s / working.horizontal_scale / spaces;
    }
    if (japanese) {
      // Tw would act on whichever character has code 32 in the fallback
      // font: its spaces are widened by kerning steps instead.
      const base::ByteVec bytes = encode(line);
      const std::optional<base::ByteVec> space = japanese->encode(" ");
      block.push_back(detail::show_spread(
          bytes, detail::one_byte_codes(bytes),
          space && space->size() == 1 ? std::optional(fonts::CharCode{space->front(), 1}) : std::nullopt,
          tw * 1000 / size, false));
    } else if (measure.blank) {
      // Words apart by gaps, which text extractors read as spaces.
      const base::ByteVec bytes = encode(line);
      block.push_back(detail::show_spread(bytes, own_font->char_codes(bytes), measure.blank->code,
                                          (measure.blank->em * size + tw) * 1000 / size, true));
    } else {
      if (tw != previous_tw) block.push_back(operation(ops::kWordSpacing, {tw}));
      previous_tw = tw;
      block.push_back(content::Operation(ops::kShowText, {content::string_operand(encode(line))}));
    }
    underline.push_back({x, x + (measured + tw * spaces * working.horizontal_scale * s) / s,
                         -0.12 * size - static_cast<double>(i) * leading});
  }
  block.push_back(operation(ops::kEndText, {}));
  if (change.underline.value_or(false)) {
    block.push_back(operation(ops::kSave, {}));
    block.push_back(matrix_operation(ops::kConcatMatrix, first.start.text_matrix));
    for (const content::Operation& fill : written.fill) block.push_back(stroke_colour_operation(fill));
    block.push_back(operation(ops::kLineWidth, {0.06 * size}));
    for (const auto& [x0, x1, y] : underline) {
      block.push_back(operation(ops::kMoveTo, {x0, y}));
      block.push_back(operation(ops::kLineTo, {x1, y}));
    }
    block.push_back(operation(ops::kStroke, {}));
    block.push_back(operation(ops::kRestore, {}));
  }
  block.push_back(operation(ops::kRestore, {}));

  std::vector<cos::Rect> boxes;
  for (const std::size_t l : paragraph.lines) boxes.push_back(content.lines[l].box);
  std::set<std::size_t> removed = detail::lines_to_remove(content.lines, boxes);
  for (const std::size_t l : paragraph.lines) {
    removed.insert(content.lines[l].operations.begin(), content.lines[l].operations.end());
  }
  const std::size_t begin = first.start.text_object_start;
  const std::size_t start = first.operations.empty() ? begin : first.operations.front();
  bool inside = false;
  for (std::size_t i = begin; i < start && i < content.parsed.operations.size(); ++i) {
    inside = inside || (is_text_showing(content.parsed.operations[i]) && !removed.contains(i));
  }
  std::size_t at = begin;
  if (inside) {
    // Kept text stands before it in the same text object: close it, draw,
    // and open it again in the state the rest expects.
    block.insert(block.begin(), operation(ops::kEndText, {}));
    for (content::Operation& op : first.start.state.operations()) block.push_back(std::move(op));
    block.push_back(operation(ops::kBeginText, {}));
    block.push_back(matrix_operation(ops::kTextMatrix, first.start.line_matrix));
    at = start;
  } else {
    for (content::Operation& op : first.start.text_object_state.operations()) block.push_back(std::move(op));
  }
  // The last baseline moves down by the added lines; the descent below it
  // stays what the old last line had.
  ParagraphOutcome outcome;
  const content::Matrix to_page = first.start.text_matrix.multiply(first.start.ctm);
  const double last_baseline = to_page.apply(0, -static_cast<double>(lines.size() - 1) * leading).second;
  const double descent = std::max(content.lines[paragraph.lines.back()].start.baseline_y - box.y0, 0.0);
  const Growth growth{box.x0 + dx, box.x0 + dx + width,    last_baseline - descent + dy,
                      box.y0 + dy, paragraph.lines.size(), lines.size()};
  if (std::optional<std::string> warning = overlap_warning(document, page, paragraph_index, paragraphs, growth)) {
    outcome.warnings.push_back(std::move(*warning));
  }
  outcome.font = std::move(reported);

  std::optional<cos::Dictionary> new_resources;
  if (!own) {
    // Stored last: a refused edit adds no object.
    if (standard_font) VL_CHECK(detail::set_standard_font(document, fonts, *standard_font));
    resources.set(cos::names::kFont, std::move(fonts));
    new_resources = std::move(resources);
  }
  VL_CHECK(detail::write_page(
      document, content,
      [&](std::size_t i) {
        return SpliceStep{i == at ? block : std::vector<content::Operation>{}, !removed.contains(i)};
      },
      std::move(new_resources)));
  return outcome;
}

}  // namespace vl::edit::text
