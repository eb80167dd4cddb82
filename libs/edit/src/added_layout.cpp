// Where an added item's text lines and picture go, from the item alone.
#include <algorithm>
#include <cmath>

#include "base/utf8.hpp"
#include "edit/added.hpp"
#include "fonts/standard_text.hpp"
#include "unicode/uchar.h"

namespace vl::edit::added {
namespace {

// Distance between lines as a multiple of the font size: 12 point text steps by 14.4.
constexpr double kLineStep = 1.2;
// The shares scale a measured width, while the Courier advance is a fixed part of the font size
// for each character. See standard_width.
constexpr double kTimesShare = 0.9;
constexpr double kCourierAdvance = 0.6;
constexpr double kBoldShare = 1.05;
// A crop never takes more than this of a side, and keeps at least the
// least share of the picture.
constexpr double kMaxCrop = 0.45;
constexpr double kLeastKept = 0.05;

using Matrix = std::array<double, 6>;

// this × other: this applied first.
Matrix times(const Matrix& m, const Matrix& n) {
  // The six numbers map a point as x' = m0·x + m2·y + m4 and y' = m1·x + m3·y + m5.
  return {m[0] * n[0] + m[1] * n[2], m[0] * n[1] + m[1] * n[3],        m[2] * n[0] + m[3] * n[2],
          m[2] * n[1] + m[3] * n[3], m[4] * n[0] + m[5] * n[2] + n[4], m[4] * n[1] + m[5] * n[3] + n[5]};
}

std::size_t char_count(std::string_view text) {
  // Counts the bytes that don't continue a UTF-8 sequence (10xxxxxx), so a two-byte letter counts
  // once.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The paragraph's base direction: its first strong character outside
// isolates; none counts as left to right.
bool starts_right_to_left(std::string_view paragraph) {
  int isolates = 0;
  for (std::size_t at = 0; at < paragraph.size();) {
    const auto c = static_cast<UChar32>(base::utf8::next_char(paragraph, at));
    switch (u_charDirection(c)) {
      case U_LEFT_TO_RIGHT_ISOLATE:
      case U_RIGHT_TO_LEFT_ISOLATE:
      case U_FIRST_STRONG_ISOLATE: ++isolates; break;
      // Held at zero, because a stray closing control would otherwise make the depth negative and
      // hide every strong character after it.
      case U_POP_DIRECTIONAL_ISOLATE: isolates = std::max(isolates - 1, 0); break;
      case U_LEFT_TO_RIGHT:
        if (isolates == 0) return false;
        break;
      case U_RIGHT_TO_LEFT:
      case U_RIGHT_TO_LEFT_ARABIC:
        if (isolates == 0) return true;
        break;
      default: break;
    }
  }
  return false;
}

// Fills lines greedily, splitting at single spaces, and adds at least one line even for an empty
// paragraph. Two spaces in a row give an empty word, so spacing inside a line survives, while a
// space at the start of a line is dropped.
void wrap_paragraph(const TextItem& item, std::string_view paragraph, double limit, std::vector<Line>& lines) {
  const bool arabic = holds_arabic(paragraph);
  const bool rtl = arabic && starts_right_to_left(paragraph);
  const auto measure = [&](std::string_view text) {
    return arabic ? measured_line_width(item, text, rtl) : standard_width(item.family, text, item.size, item.bold);
  };
  const double space = measure(" ");
  std::string line;
  double width = 0;
  while (true) {
    const std::size_t at = paragraph.find(' ');
    const std::string_view word = paragraph.substr(0, at);
    const bool empty = line.empty();
    const std::string candidate = empty ? std::string(word) : line + " " + std::string(word);
    // An Arabic line is measured word by word: shaping never joins across
    // a space.
    const double w = !arabic ? measure(candidate) : empty ? measure(word) : width + space + measure(word);
    // The first word of a line is taken whatever its width, so a word wider than the limit stands
    // alone, unbroken, and the loop still moves on.
    if (empty || w <= limit) {
      line = candidate;
      width = w;
    } else {
      lines.push_back({line, rtl});
      line = std::string(word);
      width = measure(word);
    }
    if (at == std::string_view::npos) break;
    paragraph.remove_prefix(at + 1);
  }
  lines.push_back({line, rtl});
}

}  // namespace

bool is_arabic(char32_t c) {
  // The last range ends at U+FEFC, which keeps out U+FEFF, the byte order mark.
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x0870 && c <= 0x08FF) ||
         (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC);
}

bool is_bidi_control(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The second test matters for U+061C, which lies in the first Arabic range but is a control with
// nothing to draw.
bool needs_arabic_glyph(char32_t c) { return is_arabic(c) && !is_bidi_control(c); }

bool holds_arabic(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (is_arabic(base::utf8::next_char(text, at))) return true;
  }
  return false;
}

// Needed where layout_line reverses a right-to-left run for the standard font: "(1)" reversed
// reads ")1(", and swapping the brackets gives "(1)" again.
char32_t mirror_bracket(char32_t c) {
  constexpr std::pair<char32_t, char32_t> kPairs[] = {
      {U'(', U')'}, {U'<', U'>'}, {U'[', U']'}, {U'{', U'}'}, {U'\u00AB', U'\u00BB'}};
  for (const auto& [open, close] : kPairs) {
    if (c == open) return close;
    if (c == close) return open;
  }
  return c;
}

double standard_width(FontFamily family, std::string_view text, double size, bool bold) {
  double width = 0;
  switch (family) {
    case FontFamily::Times: width = kTimesShare * fonts::standard_text_width(text, size); break;
    // Five characters at size 10 are 30 wide, or 31.5 in bold.
    case FontFamily::Courier: width = static_cast<double>(char_count(text)) * kCourierAdvance * size; break;
    case FontFamily::Helvetica: width = fonts::standard_text_width(text, size); break;
  }
  return bold ? width * kBoldShare : width;
}

std::vector<Line> wrap_lines(const TextItem& item) {
  // The limit is never below the font size, however narrow the box.
  const double limit = std::max(std::fabs(item.rect[2] - item.rect[0]), item.size);
  std::vector<Line> lines;
  std::string_view text = item.text;
  while (true) {
    const std::size_t feed = text.find('\n');
    wrap_paragraph(item, text.substr(0, feed), limit, lines);
    // Text that ends in a line feed gets a last empty line: "a\n" gives two lines, and empty text
    // gives one.
    if (feed == std::string_view::npos) return lines;
    text.remove_prefix(feed + 1);
  }
}

std::vector<std::string> line_texts(const TextItem& item) {
  std::vector<std::string> out;
  for (Line& line : wrap_lines(item)) out.push_back(std::move(line.text));
  return out;
}

Rect text_box(const TextItem& item) {
  const Rect& r = item.rect;
  const double n = static_cast<double>(std::max<std::size_t>(line_texts(item).size(), 1));
  const double top = std::max(r[1], r[3]);
  // The box hangs from the top edge, and the rect's own bottom is ignored: three lines at size 10
  // reach 36 below the top.
  return {std::min(r[0], r[2]), top - n * kLineStep * item.size, std::max(r[0], r[2]), top};
}

// Maps the image's unit square onto the page: crop first, then flips, then quarter turns, then the
// rect. The order matters, since the crop refers to the sides of the unturned picture.
std::array<double, 6> image_matrix(const ImageItem& item) {
  std::array<double, 4> crop{};
  for (std::size_t i = 0; i < 4; ++i) crop[i] = std::clamp(item.crop[i], 0.0, kMaxCrop);
  const double cw = std::max(1 - crop[0] - crop[2], kLeastKept);
  const double ch = std::max(1 - crop[1] - crop[3], kLeastKept);
  // Stretches the kept part to fill the unit square. With 0.25 cropped at the left only, cw is
  // 0.75, so x = 0.25 goes to 0 and x = 1 stays at 1.
  Matrix m{1 / cw, 0, 0, 1 / ch, -crop[0] / cw, -crop[1] / ch};
  if (item.flip_h) m = times(m, {-1, 0, 0, 1, 1, 0});
  if (item.flip_v) m = times(m, {1, 0, 0, -1, 0, 1});
  // Each turn sends (x, y) to (1 - y, x), a counterclockwise quarter that stays within the unit
  // square. Five turns act as one.
  for (int i = 0; i < item.quarter_turns % 4; ++i) m = times(m, {0, 1, -1, 0, 1, 0});
  const Rect& r = item.rect;
  const double x0 = std::min(r[0], r[2]);
  const double y0 = std::min(r[1], r[3]);
  // Using the smaller corner and positive sides keeps a rect with swapped corners from mirroring
  // the picture.
  return times(m, {std::max(r[0], r[2]) - x0, 0, 0, std::max(r[1], r[3]) - y0, x0, y0});
}

}  // namespace vl::edit::added
