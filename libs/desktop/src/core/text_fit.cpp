/*
 * Cuts text by whole UTF-8 characters, from its end or its start, until the caller's test accepts
 * it with the ellipsis, and also flattens text to one line and measures its width in a font.
 */
#include "desktop/text_fit.hpp"

#include <imgui.h>

#include <cfloat>

#include "base/utf8.hpp"
#include "desktop/theme_fonts.hpp"

namespace vl::desktop {

// The whole text is never tried, so this is for text already known not to fit: "abc" is tried as
// "ab", "a" and "", each with the ellipsis, which is returned alone even when it does not fit.
std::string shorten_to_fit(std::string_view text, std::string_view ellipsis,
                           const std::function<bool(std::string_view)>& fits) {
  std::size_t end = text.size();
  while (end > 0) {
    // Back to the start of the previous character.
    do {
      --end;
    } while (!base::utf8::is_char_boundary(text, end));
    std::string cut(text.substr(0, end));
    cut += ellipsis;
    if (fits(cut)) return cut;
  }
  return std::string(ellipsis);
}

std::string shorten_start_to_fit(std::string_view text, std::string_view ellipsis,
                                 const std::function<bool(std::string_view)>& fits) {
  std::size_t start = 0;
  while (start < text.size()) {
    // On to the start of the next character.
    do {
      ++start;
    } while (start < text.size() && !base::utf8::is_char_boundary(text, start));
    std::string cut(ellipsis);
    cut += text.substr(start);
    if (fits(cut)) return cut;
  }
  return std::string(ellipsis);
}

std::string one_line(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const char32_t c = base::utf8::next_char(text, at);
    // Each control code, C1 codes included, becomes its own space, so CR LF gives two.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
      line += ' ';
    } else {
      line += text.substr(start, at - start);
    }
  }
  return line;
}

float text_width(const theme::Font& font, std::string_view text) {
  return font.face->CalcTextSizeA(font.size, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
}

}  // namespace vl::desktop
