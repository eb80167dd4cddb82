/*
 * Cleans up and composes short texts: one function cuts white space by decoding UTF-8 characters
 * from the front, the other joins a state and an author into one phrase.
 */
#include "detail/text.hpp"

#include "base/utf8.hpp"

namespace vl::annot::detail {

std::string trim_white_space(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    const base::utf8::Char c = base::utf8::read(text, start);
    if (!base::utf8::is_white_space(c.value)) break;
    start += c.length;
  }
  // Only a character that is not white space moves end past itself, so inner gaps survive: " a b "
  // ends with start 1 and end 4. Text of nothing but white space leaves end at start and gives an
  // empty string.
  std::size_t end = start;
  for (std::size_t at = start; at < text.size();) {
    const base::utf8::Char c = base::utf8::read(text, at);
    at += c.length;
    if (!base::utf8::is_white_space(c.value)) end = at;
  }
  return std::string(text.substr(start, end - start));
}

std::string set_by_text(std::string_view state, std::string_view author) {
  return std::string(state) + " set by " + std::string(author.empty() ? "unknown" : author);
}

}  // namespace vl::annot::detail
