// The boxes and overlay texts drawn where marks were applied.
#include <algorithm>
#include <cmath>

#include "base/bytes.hpp"
#include "content/number_text.hpp"
#include "fonts/standard_text.hpp"
#include "redact/apply.hpp"

namespace vl::redact {
namespace {

std::string num(double v) { return content::format_number(v); }

// An estimate that only has to be good enough for fitting and aligning. Times is taken as nine
// tenths of the standard width, and Courier as 0.6 em for each character; UTF-8 continuation bytes
// are left out, so "é" counts once.
double text_width(const annot::RedactStyle& style, std::string_view text, double size) {
  switch (style.font) {
    case annot::StandardFont::Times: return 0.9 * fonts::standard_text_width(text, size);
    case annot::StandardFont::Courier: {
      std::size_t chars = 0;
      for (const char c : text) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      return 0.6 * size * static_cast<double>(chars);
    }
    case annot::StandardFont::Helvetica: break;
  }
  return fonts::standard_text_width(text, size);
}

std::string_view font_resource(annot::StandardFont font) {
  switch (font) {
    case annot::StandardFont::Times: return "VLTimes";
    case annot::StandardFont::Courier: return "VLCour";
    case annot::StandardFont::Helvetica: break;
  }
  return "VLHelv";
}

// Draws the mark's text into one of its areas, clipped to it, inside its own q/Q pair so that
// colour and clip end with it.
void draw_text(std::string& out, const RedactionMark& mark, const cos::Rect& a) {
  const annot::RedactStyle& style = mark.style;
  const double w = a.x1 - a.x0;
  const double h = a.y1 - a.y0;
  // Without a size of its own the text gets 0.7 of the height, at most 12, and shrinks to the
  // width less 2. For h = 10 and w = 52, size 7 with a text 100 wide becomes 50 / 100 * 7 = 3.5. A
  // given size is never shrunk.
  double size = style.font_size > 0 ? style.font_size : std::min(0.7 * h, 12.0);
  if (style.font_size <= 0) {
    const double width = text_width(style, mark.overlay_text, size);
    if (width > w - 2 && width > 0) size = std::max(w - 2, 0.0) / width * size;
  }
  if (size < 2) return;
  std::string line = mark.overlay_text;
  std::size_t lines = 1;
  if (style.repeat) {
    const double unit = std::max(text_width(style, mark.overlay_text + " ", size), 0.01);
    // With w = 102 and a unit of 30 the text stands three times in a line; h = 40 at size 10 gives
    // floor(40 / 12) = 3 lines. Both are at least 1.
    const auto count = static_cast<std::size_t>(std::max(std::floor((w - 2) / unit), 1.0));
    for (std::size_t i = 1; i < count; ++i) line += " " + mark.overlay_text;
    lines = static_cast<std::size_t>(std::max(std::floor(h / (1.2 * size)), 1.0));
  }
  // Centres the block of lines and gives the first baseline: h = 40 with one line of size 10 gives
  // 26 - 9.5 = 16.5 above the lower edge.
  double y = a.y0 + (h + static_cast<double>(lines) * size * 1.2) * 0.5 - 0.95 * size;
  const auto clamp = [](double v) { return std::clamp(v, 0.0, 1.0); };
  out += "q " + num(a.x0) + " " + num(a.y0) + " " + num(w) + " " + num(h) + " re W n BT " +
         num(clamp(style.text_color.red)) + " " + num(clamp(style.text_color.green)) + " " +
         num(clamp(style.text_color.blue)) + " rg /" + std::string(font_resource(style.font)) + " " + num(size) +
         " Tf ";
  const double lw = text_width(style, line, size);
  const base::ByteVec literal = fonts::pdf_string_literal(fonts::encode_winansi(line));
  for (std::size_t i = 0; i < lines; ++i) {
    double x = a.x0 + (w - lw) / 2;
    if (style.align == 0) x = a.x0 + 1;
    if (style.align == 2) x = a.x1 - 1 - lw;
    // Tm sets the position absolutely, so each line is placed without regard to the one before.
    out += "1 0 0 1 " + num(x) + " " + num(y) + " Tm ";
    out += base::as_chars(literal);
    out += " Tj ";
    y -= 1.2 * size;
  }
  out += "ET Q\n";
}

}  // namespace

// A mark without a fill adds nothing, its text included. For the others all boxes come first, so
// the text lies on top of them.
std::string build_overlay(std::span<const RedactionMark> marks) {
  std::string out;
  for (const RedactionMark& mark : marks) {
    if (!mark.fill) continue;
    out += "q " + num(mark.fill->red) + " " + num(mark.fill->green) + " " + num(mark.fill->blue) + " rg\n";
    for (const cos::Rect& a : mark.areas) {
      out += num(a.x0) + " " + num(a.y0) + " " + num(a.x1 - a.x0) + " " + num(a.y1 - a.y0) + " re f\n";
    }
    out += "Q\n";
    if (mark.overlay_text.empty()) continue;
    for (const cos::Rect& a : mark.areas) draw_text(out, mark, a);
  }
  return out;
}

}  // namespace vl::redact
