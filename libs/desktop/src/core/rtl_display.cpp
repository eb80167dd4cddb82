/*
 * Turns UTF-8 text from reading order into the left-to-right order in which it is drawn, so that
 * right-to-left scripts show correctly. The core, reorder_runs, shapes Arabic letters in UTF-16,
 * lets ICU split the text into paragraphs and visual runs, and turns the right-to-left runs round
 * through reverse_rtl_run. display_order uses it with a left-to-right base. visual_text goes line
 * by line through visual_line, which takes a right-to-left base and swaps shortcuts and brace
 * fields for placeholder characters until the reordering is done. Both entry points give back text
 * without right-to-left characters unchanged, and nothing is kept between calls.
 */
#include "desktop/rtl_display.hpp"

#include <algorithm>
#include <iterator>
#include <memory>
#include <span>
#include <tuple>

#include "base/utf8.hpp"
#include "unicode/ubidi.h"
#include "unicode/uchar.h"
#include "unicode/ushape.h"
#include "unicode/utf16.h"

namespace vl::desktop::widgets {
namespace {

// The first private-use code point; a placeholder is this plus the index of its span, so span 2
// becomes U+E002. Private-use characters are strong left-to-right to ICU, so a placeholder holds
// its place as a single character would.
constexpr char32_t kFirstPlaceholder = 0xE000;
// Placeholders therefore end at U+E03F. Spans after the 64th stay in the text and are reordered
// with it.
constexpr std::size_t kMaxSpans = 64;

// unique_ptr calls this only for a non-null pointer, so a failed open needs no cleanup of its own.
struct BidiDeleter {
  void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};
using Bidi = std::unique_ptr<UBiDi, BidiDeleter>;

// The combining vowel mark behind each of the presentation forms
// U+FE70..U+FE7F (U+FE73 and U+FE75 are not marks).
constexpr UChar kMarkOfForm[16] = {0x064B, 0x064B, 0x064C, 0,      0x064D, 0,      0x064E, 0x064E,
                                   0x064F, 0x064F, 0x0650, 0x0650, 0x0651, 0x0651, 0x0652, 0x0652};

// Letters joined into their contextual forms, lam with alef made one
// ligature (so the text can get shorter); false when ICU refuses it.
bool shape_arabic(std::vector<UChar>& units) {
  // The logical direction tells ICU that the units are in reading order, so shaping has to come
  // before reordering. Grow-shrink lets the length change, which is why reorder_runs takes its
  // length after this call.
  constexpr uint32_t kOptions = U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL | U_SHAPE_LENGTH_GROW_SHRINK;
  if (units.empty()) return true;
  const auto length = static_cast<int32_t>(units.size());
  UErrorCode status = U_ZERO_ERROR;
  // A sizing call: with no buffer ICU returns the length it needs and reports an overflow, which
  // is the expected answer here and not a failure.
  const int32_t needed = u_shapeArabic(units.data(), length, nullptr, 0, kOptions, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return false;
  std::vector<UChar> shaped(static_cast<std::size_t>(needed));
  // ICU functions do nothing when the status they get already holds a failure, so the overflow has
  // to be cleared before the real call.
  status = U_ZERO_ERROR;
  const int32_t written = u_shapeArabic(units.data(), length, shaped.data(), needed, kOptions, &status);
  if (U_FAILURE(status)) return false;
  shaped.resize(static_cast<std::size_t>(written));
  // ICU turns the vowel marks into spacing forms too; they stay combining
  // marks, so they sit on their letter and stay after it when reordered.
  for (UChar& unit : shaped) {
    // U+FE77 gives index 7 and becomes U+064E. The two code points left out have 0 in the table
    // and would turn into null characters.
    if (unit >= 0xFE70 && unit <= 0xFE7F && unit != 0xFE73 && unit != 0xFE75) unit = kMarkOfForm[unit - 0xFE70];
  }
  units = std::move(shaped);
  return true;
}

std::vector<UChar> to_utf16(std::string_view text) {
  std::vector<UChar> units;
  // One unit per byte is enough for valid UTF-8: a four-byte character takes two units, a one-byte
  // character takes one.
  units.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const auto c = static_cast<UChar32>(base::utf8::next_char(text, at));
    if (U_IS_BMP(c)) {
      units.push_back(static_cast<UChar>(c));
    } else {
      units.push_back(U16_LEAD(c));
      units.push_back(U16_TRAIL(c));
    }
  }
  return units;
}

void append_units(std::u32string& out, std::span<const UChar> units) {
  std::size_t at = 0;
  while (at < units.size()) {
    UChar32 c = 0;
    // Joins a surrogate pair into one code point and moves `at` by one or two units.
    U16_NEXT(units.data(), at, units.size(), c);
    out += static_cast<char32_t>(c);
  }
}

std::string to_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (const char32_t c : text) base::utf8::append(out, c);
  return out;
}

// Spacing combining marks do not count, so append_reversed moves them like characters of their
// own.
bool is_mark(char32_t c) {
  const std::int8_t type = u_charType(static_cast<UChar32>(c));
  return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK;
}

// The characters in reverse order, each combining mark kept after the
// character it belongs to.
void append_reversed(std::u32string& out, std::u32string_view segment, bool mirror) {
  // Works from the end: each round steps back over marks to the character that carries them, then
  // writes that character first and its marks after it. With m a mark on b, "abmc" becomes "cbma".
  // A mark at the very start has no carrier and is treated as a character.
  std::size_t end = segment.size();
  while (end > 0) {
    std::size_t start = end - 1;
    while (start > 0 && is_mark(segment[start])) --start;
    out += mirror ? mirror_bracket(segment[start]) : segment[start];
    out.append(segment.substr(start + 1, end - start - 1));
    end = start;
  }
}

bool is_span_stop(char32_t c) {
  return base::utf8::is_white_space(c) || is_rtl_char(c) || c == U'(' || c == U')' || c == U'[' || c == U']' ||
         c == U'{' || c == U'}';
}

bool is_placeholder_char(char32_t c) { return c >= kFirstPlaceholder && c < kFirstPlaceholder + kMaxSpans; }

// Fewer than four pieces between white space.
bool few_words(std::string_view text) {
  // A word counts at its first character, so repeated spaces add nothing and empty text has zero
  // words.
  std::size_t words = 0;
  bool in_word = false;
  std::size_t at = 0;
  while (at < text.size()) {
    const bool space = base::utf8::is_white_space(base::utf8::next_char(text, at));
    if (!space && !in_word) ++words;
    in_word = !space;
  }
  return words < 4;
}

}  // namespace

// The ranges take in the Arabic presentation forms, because reverse_rtl_run tests characters after
// shaping has replaced the plain letters.
bool is_rtl_char(char32_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC) ||
         (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF);
}

// These invisible characters steer ICU's ordering. Once it has used them they are left out of the
// runs, or they would be passed on as characters to draw.
bool is_bidi_control(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The signs for Shift, Control, Command and Option; one of them marks a word as a shortcut for
// find_protected_span.
bool is_modifier_symbol(char32_t c) { return c == 0x21E7 || c == 0x2303 || c == 0x2318 || c == 0x2325; }

char32_t mirror_bracket(char32_t c) {
  switch (c) {
    case U'(': return U')';
    case U')': return U'(';
    case U'<': return U'>';
    case U'>': return U'<';
    case U'[': return U']';
    case U']': return U'[';
    case U'{': return U'}';
    case U'}': return U'{';
    case 0x00AB: return 0x00BB;
    case 0x00BB: return 0x00AB;
    default: return c;
  }
}

bool has_rtl(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (is_rtl_char(base::utf8::next_char(text, at))) return true;
  }
  return false;
}

DisplayText display_order(std::string_view text) {
  if (!has_rtl(text)) return DisplayText(text);
  return DisplayText(reorder_runs(text, Direction::LeftToRight));
}

// Lines are reordered separately so that they keep their sequence. Invalid UTF-8 comes back
// untouched, and a newline at the end is kept because the empty piece after it still goes round
// the loop.
std::string visual_text(std::string_view text) {
  if (!base::utf8::is_valid(text) || !has_rtl(text)) return std::string(text);
  std::string out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    out += visual_line(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return out;
    out += '\n';
    start = end + 1;
  }
}

std::string visual_line(std::string_view line) {
  const std::u32string chars = base::utf8::decode(line);
  // White space at both ends is set aside and put back on the same side; inside the reordered part
  // an indent would move to the other end.
  std::size_t first = 0;
  while (first < chars.size() && base::utf8::is_white_space(chars[first])) ++first;
  std::size_t last = chars.size();
  while (last > first && base::utf8::is_white_space(chars[last - 1])) --last;
  std::u32string_view core(chars.data() + first, last - first);
  std::string_view suffix;
  // A caption of up to three words keeps its colon at the right-hand end. With four or more words
  // the colon is reordered with the sentence and lands on the left.
  if (core.ends_with(U':') && few_words(to_utf8(core.substr(0, core.size() - 1)))) {
    core.remove_suffix(1);
    suffix = ":";
  }
  std::string core_text = to_utf8(core);
  std::vector<std::string> spans;
  // A line that already holds a character from the placeholder range gets no spans, since the loop
  // below could not tell that character from a placeholder.
  if (std::none_of(core.begin(), core.end(), is_placeholder_char)) {
    std::tie(core_text, spans) = protect_spans(core_text);
  }
  const std::u32string reordered = base::utf8::decode(reorder_runs(core_text, Direction::RightToLeft));
  std::string out = to_utf8(std::u32string_view(chars).substr(0, first));
  for (const char32_t c : reordered) {
    // The subtraction wraps round for characters below U+E000, so the next line also compares `c`
    // itself before the index is used.
    const std::size_t span = c - kFirstPlaceholder;
    if (c >= kFirstPlaceholder && span < spans.size()) {
      out += spans[span];
    } else {
      base::utf8::append(out, c);
    }
  }
  out += suffix;
  out += to_utf8(std::u32string_view(chars).substr(last));
  return out;
}

// Any refusal (empty or invalid text, shaping, an ICU error) gives back the input whole, never a
// partly reordered string.
std::string reorder_runs(std::string_view text, Direction base) {
  if (text.empty() || !base::utf8::is_valid(text)) return std::string(text);
  std::vector<UChar> units = to_utf16(text);
  // The toolkit draws code points one by one, so Arabic letters must
  // arrive in their joined presentation forms, shaped in logical order.
  if (!shape_arabic(units)) return std::string(text);
  const auto length = static_cast<int32_t>(units.size());
  UErrorCode status = U_ZERO_ERROR;
  Bidi paragraph(ubidi_openSized(length, 0, &status));
  Bidi line(ubidi_openSized(length, 0, &status));
  if (U_FAILURE(status)) return std::string(text);
  // The base level is forced, 1 for right-to-left and 0 for left-to-right, not detected from the
  // text. ICU keeps a pointer to the units instead of a copy, so `units` must not change until the
  // last run is read.
  ubidi_setPara(paragraph.get(), units.data(), length, base == Direction::RightToLeft ? 1 : 0, nullptr, &status);
  const int32_t paragraphs = ubidi_countParagraphs(paragraph.get());
  std::u32string out;
  out.reserve(units.size());
  for (int32_t p = 0; p < paragraphs && U_SUCCESS(status); ++p) {
    int32_t start = 0;
    int32_t limit = 0;
    ubidi_getParagraphByIndex(paragraph.get(), p, &start, &limit, nullptr, &status);
    // The separator that ends the paragraph stays at its end.
    int32_t end = limit;
    // For "abc\r\n" the end moves from 5 to 3. Left inside the line, the separator would be placed
    // first under a right-to-left base.
    if (end > start && u_charDirection(units[static_cast<std::size_t>(end - 1)]) == U_BLOCK_SEPARATOR) {
      --end;
      if (units[static_cast<std::size_t>(end)] == u'\n' && end > start &&
          units[static_cast<std::size_t>(end - 1)] == u'\r') {
        --end;
      }
    }
    ubidi_setLine(paragraph.get(), start, end, line.get(), &status);
    const int32_t runs = ubidi_countRuns(line.get(), &status);
    for (int32_t r = 0; r < runs && U_SUCCESS(status); ++r) {
      int32_t run_start = 0;
      int32_t run_length = 0;
      // Runs are numbered from left to right as drawn, but the characters inside each are still in
      // reading order. `run_start` counts from the start of the line, hence the added `start`
      // below.
      const UBiDiDirection direction = ubidi_getVisualRun(line.get(), r, &run_start, &run_length);
      std::u32string run;
      append_units(run, std::span(units).subspan(static_cast<std::size_t>(start + run_start),
                                                 static_cast<std::size_t>(run_length)));
      if (direction == UBIDI_RTL) {
        out += reverse_rtl_run(run);
      } else {
        std::copy_if(run.begin(), run.end(), std::back_inserter(out), [](char32_t c) { return !is_bidi_control(c); });
      }
    }
    append_units(out, std::span(units).subspan(static_cast<std::size_t>(end), static_cast<std::size_t>(limit - end)));
  }
  if (U_FAILURE(status)) return std::string(text);
  return to_utf8(out);
}

std::u32string reverse_rtl_run(std::u32string_view run) {
  std::u32string kept;
  kept.reserve(run.size());
  for (const char32_t c : run) {
    if (!is_bidi_control(c)) kept += c;
  }
  // Segments by script, a combining mark going with the character before it.
  std::vector<std::pair<std::size_t, std::size_t>> segments;
  std::size_t start = 0;
  // The extra round at `kept.size()` closes the last segment. A run made up of control characters
  // alone leaves `kept` empty and gives no segments.
  for (std::size_t i = 1; i <= kept.size(); ++i) {
    if (i < kept.size() && (is_mark(kept[i]) || is_rtl_char(kept[i]) == is_rtl_char(kept[start]))) continue;
    segments.emplace_back(start, i);
    start = i;
  }
  std::u32string out;
  out.reserve(kept.size());
  for (auto segment = segments.rbegin(); segment != segments.rend(); ++segment) {
    const std::u32string_view text = std::u32string_view(kept).substr(segment->first, segment->second - segment->first);
    // With capitals as right-to-left letters, "AB (C" splits into "AB", " (" and "C" and comes out
    // as "C) BA". Brackets are mirrored in the segments outside the script, so that they still
    // open towards their content.
    append_reversed(out, text, !is_rtl_char(text.front()));
  }
  return out;
}

std::pair<std::string, std::vector<std::string>> protect_spans(std::string_view text) {
  std::pair<std::string, std::vector<std::string>> result;
  auto& [out, spans] = result;
  while (spans.size() < kMaxSpans) {
    const auto span = find_protected_span(text);
    if (!span) break;
    out += text.substr(0, span->first);
    // The index is the number of spans before the push below, so placeholder and span match only
    // in this order. "A {n}" becomes "A " and U+E000, with "{n}" stored as span 0.
    base::utf8::append(out, kFirstPlaceholder + static_cast<char32_t>(spans.size()));
    spans.emplace_back(text.substr(span->first, span->second - span->first));
    text.remove_prefix(span->second);
  }
  out += text;
  return result;
}

// Gives byte offsets, the end not included, of whichever comes first: a brace field or a word with
// a modifier symbol. Only the first opening brace is tried, and it needs a closing one after it.
std::optional<std::pair<std::size_t, std::size_t>> find_protected_span(std::string_view text) {
  std::optional<std::pair<std::size_t, std::size_t>> brace;
  if (const std::size_t open = text.find('{'); open != std::string_view::npos) {
    if (const std::size_t close = text.find('}', open + 1); close != std::string_view::npos) {
      brace = std::pair(open, close + 1);
    }
  }
  // The shortcut span: from after the last stop before the first modifier
  // symbol to the first stop after it.
  std::size_t span_start = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const char32_t c = base::utf8::next_char(text, at);
    if (is_span_stop(c)) {
      span_start = at;
      continue;
    }
    if (!is_modifier_symbol(c)) continue;
    // In "{n} ⌘K" the field starts at 0 and the shortcut at 4, so the field is returned;
    // protect_spans finds the shortcut on its next round, in the text that is left.
    if (brace && brace->first <= span_start) return brace;
    std::size_t end = at;
    while (end < text.size()) {
      std::size_t next = end;
      // Only `next` moves past the stop, so a space or bracket after the shortcut stays outside
      // the span.
      if (is_span_stop(base::utf8::next_char(text, next))) break;
      end = next;
    }
    return std::pair(span_start, end);
  }
  return brace;
}

}  // namespace vl::desktop::widgets
