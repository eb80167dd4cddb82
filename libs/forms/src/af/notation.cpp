/*
 * Splits a notation text into operators, numbers and field names in one pass, moving a byte
 * position over whole UTF-8 characters. The order of the pieces is not checked, so "+ )" simply
 * yields two operators.
 */
#include "notation.hpp"

#include "base/utf8.hpp"
#include "forms/af/script_args.hpp"

namespace vl::forms::af {

namespace {

bool is_operator(char32_t c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '(' || c == ')'; }

bool is_number_char(char c) { return (c >= '0' && c <= '9') || c == '.'; }

}  // namespace

std::optional<std::vector<NotationPiece>> notation_pieces(std::string_view text) {
  std::vector<NotationPiece> pieces;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = at;
    const char32_t c = base::utf8::next_char(text, at);
    if (base::utf8::is_white_space(c)) continue;
    if (is_operator(c)) {
      pieces.push_back({NotationPiece::Kind::Operator, std::string(1, static_cast<char>(c))});
      continue;
    }
    // This test comes before names, so an unescaped leading digit starts a number: "2nd" gives the
    // number 2 and the field "nd".
    if (is_number_char(text[start])) {
      while (at < text.size() && is_number_char(text[at])) ++at;
      const std::string_view number = text.substr(start, at - start);
      if (!read_float(number)) return std::nullopt;
      pieces.push_back({NotationPiece::Kind::Number, std::string(number)});
      continue;
    }
    std::string name;
    // Starts again at the first character, because it may be a backslash that needs the escape
    // handling: "a\-b" gives the name "a-b".
    at = start;
    while (at < text.size()) {
      const std::size_t from = at;
      const char32_t n = base::utf8::next_char(text, at);
      if (n == '\\') {
        if (at < text.size()) {
          const std::size_t escaped = at;
          base::utf8::next_char(text, at);
          name.append(text.substr(escaped, at - escaped));
        }
        continue;
      }
      if (base::utf8::is_white_space(n) || is_operator(n)) {
        // Hands the ending character back, so that the outer loop reads an operator as its own
        // piece.
        at = from;
        break;
      }
      name.append(text.substr(from, at - from));
    }
    pieces.push_back({NotationPiece::Kind::Field, std::move(name)});
  }
  return pieces;
}

}  // namespace vl::forms::af
