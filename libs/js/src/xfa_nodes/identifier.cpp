/*
 * Tests whether a text can stand as a name in a script: ASCII letters, "_" and "$", digits after
 * the first character, and none of the listed words.
 */
#include "js/xfa/identifier.hpp"

#include <array>

namespace vl::js::xfa {

namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; }

}  // namespace

bool is_script_identifier(std::string_view text) {
  static constexpr std::array<std::string_view, 15> kWords = {"var",  "let",  "const", "function",  "return",
                                                              "if",   "else", "for",   "while",     "new",
                                                              "null", "true", "false", "undefined", "typeof"};
  if (text.empty() || !is_letter(text.front())) return false;
  for (char c : text.substr(1)) {
    if (!is_letter(c) && !(c >= '0' && c <= '9')) return false;
  }
  // Whole texts are compared, so "new" is refused and "newRow" passes.
  for (std::string_view word : kWords) {
    if (text == word) return false;
  }
  return true;
}

}  // namespace vl::js::xfa
