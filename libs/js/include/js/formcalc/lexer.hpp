// FormCalc source text to tokens: white space and comments dropped, line
// breaks inside brackets suppressed, line numbers kept for messages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace vl::js::formcalc {

enum class TokenKind { Number, String, Name, Operator, EndOfLine, EndOfScript };

struct Token {
  TokenKind kind = TokenKind::EndOfScript;
  unsigned line = 1;
  double number = 0;
  std::string text;  // string contents, name or operator
};

// Ends with EndOfLine and EndOfScript on the last line; or the first error.
base::Result<std::vector<Token>, std::string> tokenize(std::string_view source);

// How the parser's "unexpected" message names the token.
std::string describe_token(const Token& token);

}  // namespace vl::js::formcalc
