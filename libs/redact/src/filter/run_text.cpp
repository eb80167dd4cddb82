// The text of one text-showing array as its font reads it, for the reading
// verification compares against the page's extracted text.
#include <cmath>

#include "redact/interp/filter.hpp"

namespace vl::redact::interp {

RunText run_text(const GraphicsState& state, const cos::Object::Array& array) {
  std::string out;
  if (!state.font.font) return {};
  const fonts::PdfFont& font = *state.font.font;
  const double size = std::fabs(state.font_size);
  // Position along the run in text space, and the glyph read last: a glyph
  // that repeats it within a fifth of an em was drawn twice (fake bold).
  double x = 0;
  std::optional<std::string> previous;
  double previous_x = 0;
  for (const cos::Object& element : array) {
    if (const std::optional<double> n = element.as_f64(); n && element.as_string() == nullptr) {
      x -= *n / 1000 * state.font_size;
      continue;
    }
    const cos::PdfString* string = element.as_string();
    if (string == nullptr) continue;
    for (const fonts::CharCode& code : font.char_codes(string->bytes)) {
      std::optional<std::string> text = font.to_unicode(code.code);
      const bool repeat = text && previous && *text == *previous && std::fabs(x - previous_x) < 0.2 * size;
      if (text && !repeat) out += *text;
      if (text) {
        previous = std::move(text);
        previous_x = x;
      }
      double spacing = state.char_spacing;
      if (fonts::PdfFont::is_word_space(code.code, code.length)) spacing += state.word_spacing;
      x += font.char_width(code.code) * state.font_size + spacing;
    }
  }
  return {std::move(out), x};
}

}  // namespace vl::redact::interp
