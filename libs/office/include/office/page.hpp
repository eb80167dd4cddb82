// The export page model every office and HTML writer reads: each page's
// text lines and placed images, in PDF points (origin bottom-left, y up),
// and the text functions the writers share. Pure functions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"

namespace vl::office {

// Red, green, blue, each nominally 0 to 1.
using Colour = std::array<double, 3>;

struct TextLine {
  std::string text;  // may hold line feeds
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double size = 0;  // font size in points
  Colour colour{};
  bool bold = false;
  bool italic = false;
  // One of several parts the page's line stands in, apart: a table row's
  // cell, never a paragraph's line.
  bool cell = false;
};

struct PageImage {
  base::ByteVec data;     // the encoded file
  std::string extension;  // "png" or "jpg"
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Page {
  std::vector<TextLine> lines;    // in extraction order
  std::vector<PageImage> images;  // in extraction order
  double width = 0;
  double height = 0;
  bool right_to_left = false;  // read from the right, as the page text reads it
};

// Whether the character may appear in XML (or RTF) output: tab, line feed
// and carriage return, then everything from U+0020 but U+007F, U+FFFE and
// U+FFFF.
bool is_xml_char(char32_t c);
// Characters XML forbids dropped (and bytes that are not UTF-8); & < > and
// the double quote escaped. Safe in character data, double-quoted
// attributes and HTML.
std::string xml_escape(std::string_view text);
// Each component clamped to 0..1, times 255, rounded half away from zero;
// not finite gives 0.
std::array<std::uint8_t, 3> colour_rgb(const Colour& colour);
// The bytes as six upper-case hexadecimal digits, red first.
std::string rgb_hex(const Colour& colour);
// rgb_hex, or none for black (every writer's
// default, never written out).
std::optional<std::string> colour_hex(const Colour& colour);

// A stretch of a text and the way it reads.
struct DirectedText {
  std::string_view text;
  bool rtl = false;
};
// The text in stretches of one direction, in order: a stretch of the
// characters of right-to-left scripts, with the spaces between them, reads
// right to left; digits, punctuation and the rest read left to right. The
// text reader puts each such stretch in logical order and the stretches in
// the page's order from left to right, so a left-to-right paragraph of
// these stretches shows them as the page does.
std::vector<DirectedText> directed_text(std::string_view text);

}  // namespace vl::office
