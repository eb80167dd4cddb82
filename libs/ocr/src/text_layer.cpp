/*
 * Writes recognised words as a PDF content stream of invisible text. Each word gets its own text
 * matrix, which stretches it to the box it was read from. font_names fixes the order of the names,
 * Helvetica first, and both text_layer and layer_fonts use it, so the names in the stream match
 * those returned with the font objects.
 */
#include "ocr/text_layer.hpp"

#include <cmath>

#include "content/number_text.hpp"

namespace vl::ocr {

namespace {

// Helvetica's descent and cap-to-em share: one em is the box height / 0.93,
// the baseline 0.21 em above the box's lower side.
constexpr double kBoxEms = 0.93;
constexpr double kBaselineEms = 0.21;

constexpr std::string_view kHelvetica = "VLHelv";
constexpr std::string_view kEmbeddedPrefix = "VLOcr";

void append(base::ByteVec& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

// The Helvetica's name, then the embedded fonts'.
std::vector<std::string> font_names(const fonts::TextFonts& fonts) {
  std::vector<std::string> names{std::string(kHelvetica)};
  // Counting from 1 keeps index 0 for Helvetica: the embedded font k is names[k + 1], the first
  // being VLOcr1.
  for (std::size_t k = 1; k <= fonts.embedded().size(); ++k) {
    names.push_back(std::string(kEmbeddedPrefix) + std::to_string(k));
  }
  return names;
}

}  // namespace

std::string words_text(const std::vector<PlacedWord>& words) {
  std::string text;
  for (const PlacedWord& word : words) (text += word.text) += ' ';
  return text;
}

std::vector<std::pair<std::string, cos::ObjectId>> layer_fonts(const fonts::TextFonts& fonts) {
  const std::vector<std::string> names = font_names(fonts);
  std::vector<std::pair<std::string, cos::ObjectId>> named;
  for (std::size_t k = 0; k < fonts.embedded().size(); ++k) named.emplace_back(names[k + 1], fonts.embedded()[k]);
  return named;
}

base::ByteVec text_layer(const std::vector<PlacedWord>& words, const fonts::TextFonts& fonts) {
  const std::vector<std::string> names = font_names(fonts);
  base::ByteVec out;
  // Rendering mode 3 neither fills nor strokes the glyphs. Font size 1 leaves all scaling to the
  // matrices.
  append(out, "/OCR BMC\nBT\n3 Tr\n/VLHelv 1 Tf\n");
  std::size_t current = 0;
  std::string shown;
  for (const PlacedWord& word : words) {
    const double w = fonts.text_width(word.text) / 1000;
    const double h = std::hypot(word.up.first, word.up.second);
    // Also refuses NaN sizes.
    if (!(w > 0) || !(h > 0)) continue;
    // A word 2.5 em wide in a level box 50 pt long and 18.6 pt high gets a = 50 / 2.5 = 20 and d =
    // 18.6 / 0.93 = 20; its baseline lies 20 × 0.21 = 4.2 pt above the origin.
    const double a = word.along.first / w;
    const double b = word.along.second / w;
    const double c = word.up.first / kBoxEms;
    const double d = word.up.second / kBoxEms;
    const double e = word.origin.first + c * kBaselineEms;
    const double f = word.origin.second + d * kBaselineEms;
    // One infinite or NaN term makes the whole sum not finite, so a single test covers all six.
    if (!std::isfinite(a + b + c + d + e + f)) continue;
    for (const double v : {a, b, c, d, e, f}) {
      // Four decimals place a word within 0.0001 pt.
      append(out, content::format_number(v, 4));
      out.push_back(' ');
    }
    append(out, "Tm ");
    shown.clear();
    fonts.append_line(shown, word.text, names, "1", current);
    append(out, shown);
    out.push_back('\n');
  }
  append(out, "ET\nEMC\n");
  return out;
}

}  // namespace vl::ocr
