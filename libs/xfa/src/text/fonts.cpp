// The twelve standard fonts of XFA text and their approximate widths.
#include <algorithm>
#include <array>
#include <string>

#include "base/ascii.hpp"
#include "base/utf8.hpp"
#include "text/measure.hpp"
#include "xfa/text.hpp"

namespace vl::xfa::text {

namespace {

bool is_one_of(char32_t ch, std::u32string_view set) { return set.find(ch) != std::u32string_view::npos; }

struct FontNames {
  std::string_view resource;
  std::string_view base;
};

// By family, then plain, italic, bold, bold italic.
constexpr std::array<std::array<FontNames, 4>, 3> kNames = {{
    {{{"Helv", "Helvetica"},
      {"HeOb", "Helvetica-Oblique"},
      {"HeBo", "Helvetica-Bold"},
      {"HeBO", "Helvetica-BoldOblique"}}},
    {{{"Cour", "Courier"}, {"CoOb", "Courier-Oblique"}, {"CoBo", "Courier-Bold"}, {"CoBO", "Courier-BoldOblique"}}},
    {{{"TiRo", "Times-Roman"}, {"TiIt", "Times-Italic"}, {"TiBo", "Times-Bold"}, {"TiBI", "Times-BoldItalic"}}},
}};

// The family's numeric value picks the row, so the enumerators must keep the order of kNames. Bold
// adds 2 and italic 1, so bold italic is column 3.
const FontNames& names_of(Family family, bool bold, bool italic) {
  return kNames[static_cast<std::size_t>(family)][(bold ? 2U : 0U) + (italic ? 1U : 0U)];
}

// fmax returns its other operand for a NaN, so a NaN size becomes 1 instead of passing through
// clamp. A size of 0 becomes 1, and 500 becomes 300.
double clamp_size(double size) { return std::clamp(std::fmax(size, 1.0), 1.0, 300.0); }

}  // namespace

// Widths are in thousandths of the font size. The order of the tests matters: f, r, t and w must
// be caught before the a to z range would give them 556, and J before the capitals.
int standard_char_width(char32_t ch) {
  if (base::utf8::is_white_space(ch) || is_one_of(ch, U"!',.:;Iijl|")) return 260;
  if (is_one_of(ch, U"\"()-/[]frt")) return 333;
  if (is_one_of(ch, U"Jcksvxyz")) return 500;
  if (ch == 'w') return 722;
  if (ch == 'M' || ch == 'm') return 833;
  if (ch == 'W') return 944;
  if (ch == '@') return 1015;
  if ((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || is_one_of(ch, U"#$?_")) return 556;
  if (ch >= 'A' && ch <= 'Z') return 680;
  return 584;
}

// "Hi" at size 10 is 680 + 260 = 940 thousandths, so 9.4. No family or bold factor is applied.
double standard_text_width(std::string_view text, double size) {
  Measure m;
  for (std::size_t at = 0; at < text.size();) m.add(base::utf8::next_char(text, at));
  return static_cast<double>(m.thousandths) * size / 1000.0;
}

Family classify_typeface(std::string_view typeface) {
  const std::string lower = base::ascii_lower(typeface);
  const auto has = [&lower](std::string_view word) { return lower.find(word) != std::string::npos; };
  if (has("courier") || has("mono")) return Family::Courier;
  if (has("times") || has("georgia") || has("garamond") || has("minion")) return Family::Times;
  // The word "sans" outweighs "serif", so a name holding both is Helvetica, as is a name that
  // matches nothing. Just "serif" alone falls through to Times.
  if (!has("serif") || has("sans")) return Family::Helvetica;
  return Family::Times;
}

std::string_view resource_name(Family family, bool bold, bool italic) {
  return names_of(family, bold, italic).resource;
}

std::string_view base_font_name(Family family, bool bold, bool italic) { return names_of(family, bold, italic).base; }

Font Font::from_style(const model::TextStyle& style) {
  return Font{clamp_size(style.size), style.color,    classify_typeface(style.typeface), style.bold,
              style.italic,           style.underline};
}

// Properties the run leaves unset come from the base; colour and family are taken from the base in
// any case.
Font Font::for_rich_run(const Font& base, const model::RichRun& run) {
  Font font = base;
  font.bold = run.bold.value_or(base.bold);
  font.italic = run.italic.value_or(base.italic);
  font.underline = run.underline.value_or(base.underline);
  font.size = clamp_size(run.size.value_or(base.size));
  return font;
}

std::string_view Font::resource_name() const { return text::resource_name(family, bold, italic); }
std::string_view Font::base_font_name() const { return text::base_font_name(family, bold, italic); }

void Measure::add(char32_t ch) {
  thousandths += standard_char_width(ch);
  ++chars;
}

// Courier needs just the character count, at 0.6 of the size each: "Hi" at 10 is 12. Other
// families scale the summed widths, so plain Times gives 9.4 * 0.92 = 8.648.
double Measure::width(const Font& font) const {
  if (font.family == Family::Courier) return static_cast<double>(chars) * 0.6 * font.size;
  const double factor = font.family == Family::Times ? (font.bold ? 0.96 : 0.92) : (font.bold ? 1.04 : 1.0);
  return static_cast<double>(thousandths) * font.size / 1000.0 * factor;
}

double text_width(const Font& font, std::string_view text) {
  Measure m;
  for (std::size_t at = 0; at < text.size();) m.add(base::utf8::next_char(text, at));
  return m.width(font);
}

double line_height_for_size(double size) { return 1.15 * size; }

}  // namespace vl::xfa::text
