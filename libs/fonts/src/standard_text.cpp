/*
 * Measures, wraps and encodes UTF-8 text using a fixed table of character widths, without opening
 * a font. Widths are summed in thousandths of the font size and turned into lengths by width_at.
 * Text is walked with next_char, which moves the position past the character it returns. Wrapping
 * splits text into paragraphs, then words, and feeds them to a ParagraphWrapper; encoding yields
 * Windows-1252 bytes or the code units of a CMap, and pdf_string_literal puts bytes into PDF
 * string syntax.
 */
#include "fonts/standard_text.hpp"

#include <unicode/uchar.h>

#include <array>
#include <string_view>

#include "base/utf8.hpp"

namespace vl::fonts {

namespace {

constexpr int kSpaceWidth = 260;

// Windows-1252 characters of the codes 0x80..0x9F; 0 where the code page
// assigns none.
constexpr std::array<char16_t, 32> kWin1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

bool is_one_of(char32_t ch, std::u32string_view set) { return set.find(ch) != std::u32string_view::npos; }

// For example, 556 thousandths at size 12 are 6.672.
double width_at(double thousandths, double size) { return thousandths * size / 1000.0; }

std::int64_t width_sum(std::string_view text) {
  std::int64_t sum = 0;
  for (std::size_t pos = 0; pos < text.size();) sum += standard_char_width(base::utf8::next_char(text, pos));
  return sum;
}

using CharWidth = std::function<double(char32_t)>;

// High byte first: 0x20AC becomes 20 AC. Bits above the low 16 are cut off, so callers split
// larger values beforehand.
void append_code_unit16(base::ByteVec& out, std::uint32_t unit) {
  out.push_back(static_cast<std::uint8_t>(unit >> 8));
  out.push_back(static_cast<std::uint8_t>(unit));
}

// Greedy wrapping of one paragraph (no line breaks inside) into lines.
class ParagraphWrapper {
 public:
  // Keeps references to char_width and lines, so both must outlive the wrapper. The space's width
  // is asked for once here.
  ParagraphWrapper(double size, double max_width, const CharWidth& char_width, std::vector<std::string>& lines)
      : size_(size), max_width_(max_width), char_width_(char_width), space_(char_width(U' ')), lines_(lines) {}

  // An empty word, which comes from adjacent spaces, adds a space to a line that has text and
  // nothing to an empty one. So inner runs of spaces survive while leading ones vanish.
  void add_word(std::string_view word) {
    double word_sum = 0;
    for (std::size_t pos = 0; pos < word.size();) word_sum += char_width_(base::utf8::next_char(word, pos));
    // At size 10 and a width of 20, "aa bb" comes to 1112 + 260 + 1112 = 2484 thousandths, or
    // 24.84, so "bb" starts a new line.
    const double candidate = line_.empty() ? word_sum : sum_ + space_ + word_sum;
    if (width_at(candidate, size_) <= max_width_) {
      if (!line_.empty()) line_ += ' ';
      line_ += word;
      sum_ = candidate;
      return;
    }
    if (!line_.empty()) finish();
    // Too long for a line of its own: break between characters.
    for (std::size_t pos = 0; pos < word.size();) {
      const std::size_t start = pos;
      const double w = char_width_(base::utf8::next_char(word, pos));
      // The check for an empty line lets a character wider than max_width stand alone instead of
      // producing empty lines before it. What is left of the word stays in line_, where the next
      // word may join it.
      if (!line_.empty() && width_at(sum_ + w, size_) > max_width_) finish();
      line_.append(word.substr(start, pos - start));
      sum_ += w;
    }
  }

  // Must also be called after the last word, or the pending line is lost. With no text pending it
  // adds an empty line, which keeps blank paragraphs.
  void finish() {
    lines_.push_back(std::move(line_));
    line_.clear();
    sum_ = 0;
  }

 private:
  double size_;
  double max_width_;
  const CharWidth& char_width_;
  double space_;
  std::vector<std::string>& lines_;
  std::string line_;
  // Width of line_ in thousandths, including its spaces; it has to change together with line_.
  double sum_ = 0;
};

template <typename F>
void split(std::string_view text, std::string_view separators, F&& piece) {
  // Any one character of separators ends a piece. N separators give N + 1 pieces, some perhaps
  // empty, and empty text gives one empty piece.
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find_first_of(separators, start);
    if (end == std::string_view::npos) {
      piece(text.substr(start));
      return;
    }
    piece(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

// The order of the tests matters: narrow and wide letters are picked out before the ranges for
// digits and letters. So 'k' gets 500 and 'a' falls through to 556.
int standard_char_width(char32_t ch) {
  if (is_one_of(ch, U" !',.:;Iijl|")) return kSpaceWidth;
  if (is_one_of(ch, U"\"()-/[]frt")) return 333;
  if (ch == U'M' || ch == U'm') return 833;
  if (ch == U'w') return 722;
  if (ch == U'W') return 944;
  if (is_one_of(ch, U"Jcksvxyz")) return 500;
  if ((ch >= U'0' && ch <= U'9') || (ch >= U'a' && ch <= U'z')) return 556;
  if (is_one_of(ch, U"#$?_")) return 556;
  if (ch == U'@') return 1015;
  if (ch >= U'A' && ch <= U'Z') return 680;
  // The bound keeps the cast to ICU's signed UChar32 within Unicode's range. Tabs and line breaks
  // count as white space here and get the width of a space.
  if (ch <= 0x10FFFF && u_isUWhiteSpace(static_cast<UChar32>(ch))) return kSpaceWidth;
  return 584;
}

double standard_text_width(std::string_view text, double size) {
  return width_at(static_cast<double>(width_sum(text)), size);
}

bool is_wide(char32_t ch) {
  static constexpr std::array<std::pair<char32_t, char32_t>, 12> kWide = {{
      {0x1100, 0x115F},
      {0x2E80, 0x303E},
      {0x3041, 0x33FF},
      {0x3400, 0x4DBF},
      {0x4E00, 0x9FFF},
      {0xA000, 0xA4CF},
      {0xAC00, 0xD7A3},
      {0xF900, 0xFAFF},
      {0xFE30, 0xFE4F},
      {0xFF00, 0xFF60},
      {0xFFE0, 0xFFE6},
      {0x20000, 0x3FFFD},
  }};
  // Both ends of a range are included.
  for (const auto& [lo, hi] : kWide) {
    if (ch >= lo && ch <= hi) return true;
  }
  return false;
}

double cjk_char_width(char32_t ch, double size) {
  // Half-width forms take half an em. At size 10, U+FF71 is 5 wide, U+4E00 is 10, and 'a' uses the
  // standard table for 5.56.
  if ((ch >= 0xFF61 && ch <= 0xFFDC) || (ch >= 0xFFE8 && ch <= 0xFFEE)) return size / 2;
  if (is_wide(ch)) return size;
  return width_at(standard_char_width(ch), size);
}

double cjk_text_width(std::string_view text, double size) {
  double width = 0;
  for (std::size_t pos = 0; pos < text.size();) width += cjk_char_width(base::utf8::next_char(text, pos), size);
  return width;
}

std::vector<std::string> wrap_text(std::string_view text, double size, double max_width) {
  static const CharWidth kStandard = [](char32_t ch) { return static_cast<double>(standard_char_width(ch)); };
  return wrap_text(text, size, max_width, kStandard);
}

// char_width returns thousandths of the font size, not lengths at the given size. Empty text gives
// one empty line.
std::vector<std::string> wrap_text(std::string_view text, double size, double max_width, const CharWidth& char_width) {
  std::vector<std::string> lines;
  split(text, "\r\n", [&](std::string_view paragraph) {
    ParagraphWrapper wrapper(size, max_width, char_width, lines);
    split(paragraph, " ", [&](std::string_view word) { wrapper.add_word(word); });
    wrapper.finish();
  });
  return lines;
}

std::optional<std::uint8_t> winansi_code(char32_t ch) {
  if ((ch >= 0x20 && ch <= 0x7E) || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<std::uint8_t>(ch);
  for (std::size_t i = 0; i < kWin1252High.size(); ++i) {
    // Without the test for 0, U+0000 would match the first unassigned slot and be encoded as 0x81.
    // U+2013 sits at index 22 and gives 0x96.
    if (kWin1252High[i] != 0 && kWin1252High[i] == ch) return static_cast<std::uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

// Tab has no code of its own here but counts as encodable because encode_winansi writes it as a
// space. Line breaks do not, so text should be split into lines first.
bool is_encodable(char32_t ch) { return ch == U'\t' || winansi_code(ch).has_value(); }

std::optional<char32_t> first_unencodable(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t ch = base::utf8::next_char(text, pos);
    if (!is_encodable(ch)) return ch;
  }
  return std::nullopt;
}

base::ByteVec encode_winansi(std::string_view text) {
  base::ByteVec out;
  // One byte is written per character, and a character takes at least one byte of UTF-8, so this
  // is enough.
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t ch = base::utf8::next_char(text, pos);
    out.push_back(ch == U'\t' ? ' ' : winansi_code(ch).value_or('?'));
  }
  return out;
}

base::ByteVec pdf_string_literal(base::ByteSpan bytes) {
  base::ByteVec out;
  out.reserve(bytes.size() + 2);
  out.push_back('(');
  for (std::uint8_t b : bytes) {
    if (b == '\n') {
      out.insert(out.end(), {'\\', 'n'});
    } else if (b == '\r') {
      out.insert(out.end(), {'\\', 'r'});
    } else {
      // The bytes a(b become (a\(b). Bytes outside ASCII are written as they are.
      if (b == '(' || b == ')' || b == '\\') out.push_back('\\');
      out.push_back(b);
    }
  }
  out.push_back(')');
  return out;
}

std::optional<CmapEncoding> cmap_encoding(base::ByteSpan name_bytes) {
  const std::string_view name = base::as_chars(name_bytes);
  // Names not ending in "-H", such as those of vertical CMaps ending in "-V", give no encoding.
  return name.ends_with("-H") ? unicode_cmap_form(name) : std::nullopt;
}

base::ByteVec encode_for_cmap(CmapEncoding encoding, std::string_view text) {
  base::ByteVec out;
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t ch = base::utf8::next_char(text, pos);
    if (ch == U'\t') ch = U' ';
    switch (encoding) {
      // UCS-2 has no surrogate pairs, so characters above U+FFFF become question marks.
      case CmapEncoding::Ucs2: append_code_unit16(out, ch <= 0xFFFF ? ch : U'?'); break;
      case CmapEncoding::Utf16:
        if (ch > 0xFFFF) {
          // U+20000 less 0x10000 leaves 0x10000; its upper bits give D840 and its low ten bits
          // DC00.
          append_code_unit16(out, 0xD800 + ((ch - 0x10000) >> 10));
          append_code_unit16(out, 0xDC00 + ((ch - 0x10000) & 0x3FF));
        } else {
          append_code_unit16(out, ch);
        }
        break;
      case CmapEncoding::Utf8: {
        const std::string utf8 = base::utf8::encode(ch);
        out.insert(out.end(), utf8.begin(), utf8.end());
        break;
      }
      case CmapEncoding::Utf32:
        // The upper half goes first, making four big-endian bytes: U+20000 becomes 00 02 00 00.
        append_code_unit16(out, ch >> 16);
        append_code_unit16(out, ch & 0xFFFF);
        break;
    }
  }
  return out;
}

}  // namespace vl::fonts
