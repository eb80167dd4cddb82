#include "js/formcalc/lexer.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include "base/utf8.hpp"
#include "formcalc/decimal.hpp"
#include "formcalc/unicode.hpp"
#include "js/formcalc/limits.hpp"

namespace vl::js::formcalc {

namespace {

// Two-character operators first: the longest match wins.
constexpr std::array<std::string_view, 20> kOperators = {"<=", ">=", "==", "<>", "..", "(", ")", "[", "]", ".",
                                                         ",",  "=",  "<",  ">",  "+",  "-", "*", "/", "&", "|"};

std::string at_line(unsigned line, std::string_view message) {
  return "line " + std::to_string(line) + ": " + std::string(message);
}

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

class Lexer {
 public:
  explicit Lexer(std::string_view source) : chars_(base::utf8::decode(source)) {}

  base::Result<std::vector<Token>, std::string> run() {
    while (true) {
      if (at_ >= chars_.size()) {
        push(TokenKind::EndOfLine);
        push(TokenKind::EndOfScript);
        return std::move(tokens_);
      }
      const char32_t c = chars_[at_];
      if (c == U' ' || c == U'\t' || c == U'\r') {
        ++at_;
      } else if (c == U'\n') {
        ++line_;
        ++at_;
        if (depth_ == 0) push(TokenKind::EndOfLine);
      } else if (c == U'"') {
        VL_CHECK(string_literal());
      } else if (c == U';' || (c == U'/' && peek(1) == U'/')) {
        while (at_ < chars_.size() && chars_[at_] != U'\n') ++at_;
      } else if (is_digit(c) || (c == U'.' && is_digit(peek(1)))) {
        VL_CHECK(number_literal());
      } else if (c == U'!') {
        ++at_;
        push(TokenKind::Name, "!");
      } else if (detail::is_alphabetic(c) || c == U'_' || c == U'$') {
        std::string name;
        while (at_ < chars_.size() &&
               (detail::is_alphanumeric(chars_[at_]) || chars_[at_] == U'_' || chars_[at_] == U'$')) {
          base::utf8::append(name, chars_[at_++]);
        }
        push(TokenKind::Name, std::move(name));
      } else {
        VL_CHECK(operator_token());
      }
    }
  }

 private:
  char32_t peek(std::size_t ahead) const { return at_ + ahead < chars_.size() ? chars_[at_ + ahead] : 0; }

  void push(TokenKind kind, std::string text = {}, double number = 0) {
    tokens_.push_back(Token{kind, line_, number, std::move(text)});
  }

  base::Status<std::string> string_literal() {
    ++at_;
    std::string text;
    while (true) {
      if (at_ >= chars_.size()) return base::err(at_line(line_, "unterminated string"));
      const char32_t c = chars_[at_];
      if (c == U'"') {
        if (peek(1) != U'"') break;
        ++at_;
      }
      if (c == U'\n') ++line_;
      base::utf8::append(text, c);
      ++at_;
      if (text.size() > kMaxTextBytes) return base::err(at_line(line_, "a string is too long"));
    }
    ++at_;
    push(TokenKind::String, std::move(text));
    return base::ok_status<std::string>();
  }

  base::Status<std::string> number_literal() {
    std::string text;
    while (at_ < chars_.size()) {
      const char32_t c = chars_[at_];
      if (is_digit(c) || (c == U'.' && peek(1) != U'.')) {
        text += static_cast<char>(c);
        ++at_;
      } else {
        break;
      }
    }
    if (peek(0) == U'e' || peek(0) == U'E') {
      const std::size_t sign = (peek(1) == U'+' || peek(1) == U'-') ? 1 : 0;
      if (is_digit(peek(1 + sign))) {
        const std::size_t stop = at_ + 1 + sign;
        while (at_ < stop) text += static_cast<char>(chars_[at_++]);
        while (at_ < chars_.size() && is_digit(chars_[at_])) text += static_cast<char>(chars_[at_++]);
      }
    }
    const auto value = detail::read_decimal(text);
    if (!value) return base::err(at_line(line_, "bad number " + text));
    push(TokenKind::Number, {}, *value);
    return base::ok_status<std::string>();
  }

  base::Status<std::string> operator_token() {
    std::string two;
    base::utf8::append(two, chars_[at_]);
    if (at_ + 1 < chars_.size()) base::utf8::append(two, chars_[at_ + 1]);
    for (const std::string_view op : kOperators) {
      if (std::string_view(two).substr(0, op.size()) != op) continue;
      at_ += op.size();
      if (op == "(" || op == "[") ++depth_;
      if ((op == ")" || op == "]") && depth_ > 0) --depth_;
      push(TokenKind::Operator, std::string(op));
      return base::ok_status<std::string>();
    }
    std::string quoted = base::utf8::quoted(base::utf8::encode(chars_[at_]), detail::is_hidden);
    quoted.front() = '\'';
    quoted.back() = '\'';
    return base::err(at_line(line_, "unexpected character " + quoted));
  }

  std::u32string chars_;
  std::size_t at_ = 0;
  unsigned line_ = 1;
  unsigned depth_ = 0;
  std::vector<Token> tokens_;
};

}  // namespace

base::Result<std::vector<Token>, std::string> tokenize(std::string_view source) { return Lexer(source).run(); }

std::string describe_token(const Token& token) {
  switch (token.kind) {
    case TokenKind::Number: {
      if (std::isnan(token.number)) return "number NaN";
      if (std::isinf(token.number)) return token.number > 0 ? "number inf" : "number -inf";
      char buffer[400];
      const auto end = std::to_chars(buffer, buffer + sizeof buffer, token.number, std::chars_format::fixed);
      return "number " + std::string(buffer, end.ptr);
    }
    case TokenKind::String: return "string " + base::utf8::quoted(token.text, detail::is_hidden);
    case TokenKind::Name: return token.text;
    case TokenKind::Operator: return "\"" + token.text + "\"";
    case TokenKind::EndOfLine: return "end of line";
    case TokenKind::EndOfScript: break;
  }
  return "end of script";
}

}  // namespace vl::js::formcalc
