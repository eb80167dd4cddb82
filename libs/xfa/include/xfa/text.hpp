// XFA text: the twelve standard fonts, approximate widths from a coarse
// class table, paragraphs broken into lines and set in a box as runs.
// Pure computations; the callback is the only way back into the layout.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xfa/geometry.hpp"
#include "xfa/model.hpp"

namespace vl::xfa::text {

enum class Family : std::uint8_t { Helvetica = 0, Courier = 1, Times = 2 };

struct Font {
  double size = 10;  // 1..300
  model::Color colour;
  Family family = Family::Courier;
  bool bold = false;
  bool italic = false;
  bool underline = false;

  static Font from_style(const model::TextStyle& style);
  static Font for_rich_run(const Font& base, const model::RichRun& run);
  std::string_view resource_name() const;
  std::string_view base_font_name() const;
  bool operator==(const Font&) const = default;
};

struct Word {
  std::string text;  // with the space that ended it
  Font font;
  double width = 0;
};

struct Run {
  std::string text;
  Font font;
  double x = 0;
  double baseline = 0;  // y grows downward
  bool operator==(const Run&) const = default;
};

struct TextBlock {
  std::vector<Run> runs;
  double height = 0;
};

// The text set for a rich run's embedded field reference.
using TextCallback = std::function<std::string(std::string_view reference)>;

// Width of a text in thousandths of an em summed, times size / 1000.
double standard_text_width(std::string_view text, double size);
int standard_char_width(char32_t ch);

Family classify_typeface(std::string_view typeface);
std::string_view resource_name(Family family, bool bold, bool italic);
std::string_view base_font_name(Family family, bool bold, bool italic);

double text_width(const Font& font, std::string_view text);
double line_height_for_size(double size);
double first_line_indent(const model::ParaStyle& para, bool first);
double trailing_space_width(const Word& word);
// The character after normalisation; none when it is removed.
std::optional<char32_t> normalize_char(char32_t ch);

std::vector<model::RichParagraph> plain_paragraphs(std::string_view text);
std::vector<Word> split_words(const std::vector<model::RichRun>& runs, const Font& base, const TextCallback& callback);

// The characters a layout of these paragraphs looks at: what the layout
// charges to its budget before it sets them.
std::uint64_t character_count(const std::vector<model::RichParagraph>& paragraphs);

TextBlock lay_out_text(const std::vector<model::RichParagraph>& paragraphs, const layout::Rect& box,
                       const model::ParaStyle& para, const Font& base, const TextCallback& callback);
double text_height(const std::vector<model::RichParagraph>& paragraphs, double width, const model::ParaStyle& para,
                   const Font& base, const TextCallback& callback);

}  // namespace vl::xfa::text
