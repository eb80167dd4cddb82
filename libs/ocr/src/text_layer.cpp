#include "ocr/text_layer.hpp"

#include <cmath>

#include "content/number_text.hpp"
#include "fonts/standard_text.hpp"

namespace vl::ocr {

namespace {

// Helvetica's descent and cap-to-em share: one em is the box height / 0.93,
// the baseline 0.21 em above the box's lower side.
constexpr double kBoxEms = 0.93;
constexpr double kBaselineEms = 0.21;

void append(base::ByteVec& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

}  // namespace

base::ByteVec text_layer(const std::vector<PlacedWord>& words) {
  base::ByteVec out;
  append(out, "/OCR BMC\nBT\n3 Tr\n/VLHelv 1 Tf\n");
  for (const PlacedWord& word : words) {
    const double w = fonts::standard_text_width(word.text, 1);
    const double h = std::hypot(word.up.first, word.up.second);
    // Also refuses NaN sizes.
    if (!(w > 0) || !(h > 0)) continue;
    const double a = word.along.first / w;
    const double b = word.along.second / w;
    const double c = word.up.first / kBoxEms;
    const double d = word.up.second / kBoxEms;
    const double e = word.origin.first + c * kBaselineEms;
    const double f = word.origin.second + d * kBaselineEms;
    if (!std::isfinite(a + b + c + d + e + f)) continue;
    for (const double v : {a, b, c, d, e, f}) {
      // Four decimals place a word within 0.0001 pt.
      append(out, content::format_number(v, 4));
      out.push_back(' ');
    }
    append(out, "Tm ");
    const base::ByteVec literal = fonts::pdf_string_literal(fonts::encode_winansi(word.text));
    out.insert(out.end(), literal.begin(), literal.end());
    append(out, " Tj\n");
  }
  append(out, "ET\nEMC\n");
  return out;
}

}  // namespace vl::ocr
