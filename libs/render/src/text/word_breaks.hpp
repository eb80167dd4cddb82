// Where words part on a line: the one rule the page's text keeps, and so
// everything that reads the page text (search, the marks search makes, the
// reading that verifies a redaction, copying, exports). Extend it here, not
// beside a reader of the text.
//
// A gap between two glyphs parts words when it is wider than the line's
// own letter spacing gives (its gaps at the first third, at most 0.3 of its
// height, plus 0.15 of it), and, when the page draws its word spaces with
// space glyphs or wide gaps, wider than most of a word space as the page
// itself sets it: a small gap a font's widths or a kern leave inside a word
// is no word break. Between two CJK glyphs the line's own spacing alone
// counts.
#pragma once

#include <span>
#include <vector>

namespace vl::render::text::detail {

// One glyph of a line as the rule sees it, lines left to right.
struct SpacedGlyph {
  float x0 = 0;
  float x1 = 0;
  bool blank = false;    // nothing but white space
  bool cjk = false;      // has_cjk_char
  bool complex = false;  // has_complex_script_char
};

struct SpacedLine {
  std::vector<SpacedGlyph> glyphs;  // sorted by x0
  float height = 0;
};

// How wide the page's word spaces are, in line heights: the median of the
// gaps that stand across a space glyph or are wider than a letter gap can
// be. 0 when the page shows too few of them to say.
float page_word_space(std::span<const SpacedLine> lines);

// For each glyph of the line, whether a word space stands before it (false
// for the first and next to blank glyphs).
std::vector<bool> word_spaces(const SpacedLine& line, float page_word_space);

}  // namespace vl::render::text::detail
