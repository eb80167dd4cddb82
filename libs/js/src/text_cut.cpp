/*
 * Cuts a text at a character border, so that no multi-byte sequence is split.
 */
#include "text_cut.hpp"

#include "base/utf8.hpp"

namespace vl::js::detail {

std::string cut_text(std::string text, std::size_t max_chars, bool& cut) {
  cut = false;
  if (text.size() <= max_chars) return text;  // bytes bound characters
  std::size_t at = 0;
  for (std::size_t chars = 0; at < text.size() && chars < max_chars; ++chars) base::utf8::next_char(text, at);
  // "éé" is 4 bytes, over a limit of 2, yet both characters fit and it comes back whole.
  if (at >= text.size()) return text;
  cut = true;
  text.resize(at);
  text += "\xE2\x80\xA6";
  return text;
}

}  // namespace vl::js::detail
