/*
 * Splits CMap data into tokens and offers helpers that read operands from them. next_token moves
 * one position forward and never back, so callers sharing a tokenizer continue where the last one
 * stopped. Words are views into the data, which must outlive them, while hex strings are decoded
 * into bytes of their own.
 */
#include "cmap_tokenizer.hpp"

#include <charconv>

#include "base/utf8.hpp"
#include "filters/byte_classes.hpp"

namespace vl::fonts::cmap {

namespace {

using filters::hex_value;
using filters::is_delimiter;
using filters::is_regular;
using filters::is_whitespace;

}  // namespace

std::optional<Token> Tokenizer::next_token() {
  while (pos_ < data_.size()) {
    if (is_whitespace(data_[pos_])) {
      ++pos_;
    } else if (data_[pos_] == '%') {
      while (pos_ < data_.size() && data_[pos_] != '\n' && data_[pos_] != '\r') ++pos_;
    } else {
      break;
    }
  }
  if (pos_ >= data_.size()) return std::nullopt;

  const std::size_t start = pos_;
  const std::uint8_t b = data_[pos_++];
  Token token;
  if (b == '(') {
    // The whole literal, parentheses included, becomes one Word, so a keyword inside it, as in
    // (endbfchar), doesn't match is_word.
    skip_literal();
  } else if (b == '<' && pos_ < data_.size() && data_[pos_] == '<') {
    // Tested before the single <, or a dictionary's opening would be read as a hex string.
    ++pos_;
  } else if (b == '<') {
    return read_hex();
  } else if (b == '>' && pos_ < data_.size() && data_[pos_] == '>') {
    ++pos_;
  } else if (b == '[') {
    token.kind = TokenKind::ArrayStart;
    return token;
  } else if (b == ']') {
    token.kind = TokenKind::ArrayEnd;
    return token;
  } else if (b == '/' || is_regular(b)) {
    while (pos_ < data_.size() && is_regular(data_[pos_])) ++pos_;
  }
  // Everything left is a Word spanning start..pos_ (">", "{", "}", ")" alone).
  token.kind = TokenKind::Word;
  token.word = base::as_chars(data_.subspan(start, pos_ - start));
  if (!base::utf8::is_valid(token.word)) {
    // Moving to the end makes later calls give none as well, so loops over the tokens stop here.
    pos_ = data_.size();
    return std::nullopt;
  }
  return token;
}

void Tokenizer::skip_literal() {
  int depth = 1;
  while (depth > 0 && pos_ < data_.size()) {
    const std::uint8_t c = data_[pos_++];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == '\\' && pos_ < data_.size()) {
      // An escaped character is skipped unseen: \) doesn't close the string and \( doesn't nest.
      ++pos_;
    }
  }
}

Token Tokenizer::read_hex() {
  Token token;
  bool spoiled = false;
  std::size_t digits = 0;
  std::uint8_t high = 0;
  while (pos_ < data_.size()) {
    const std::uint8_t c = data_[pos_++];
    if (c == '>') {
      // Bytes are kept only from an even, non-zero number of digits: <0041> gives two bytes, while
      // <>, <004> and <0G41> are invalid.
      token.kind = !spoiled && digits > 0 && digits % 2 == 0 ? TokenKind::HexString : TokenKind::InvalidHex;
      if (token.kind == TokenKind::InvalidHex) token.bytes.clear();
      return token;
    }
    if (is_whitespace(c)) continue;
    const auto v = hex_value(c);
    if (!v) {
      // Reading goes on to the closing > so that the rest of the string isn't taken for new
      // tokens.
      spoiled = true;
      continue;
    }
    if (digits % 2 == 0) {
      high = *v;
    } else {
      token.bytes.push_back(static_cast<std::uint8_t>(high << 4 | *v));
    }
    ++digits;
  }
  token.kind = TokenKind::InvalidHex;
  token.bytes.clear();
  return token;
}

std::optional<Tuple> read_tuple(Tokenizer& tokenizer, std::size_t n, std::string_view end_keyword) {
  Tuple tuple;
  for (std::size_t i = 0; i < n; ++i) {
    auto token = tokenizer.next_token();
    if (!token || token->is_word(end_keyword)) return std::nullopt;
    tuple[i] = std::move(*token);
  }
  return tuple;
}

std::optional<std::uint32_t> token_number(const Token& token) {
  if (token.kind != TokenKind::Word || token.word.empty()) return std::nullopt;
  for (char c : token.word) {
    // Digits alone pass, so -1, +1 and 1.5 are refused.
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(token.word.data(), token.word.data() + token.word.size(), value);
  // Catches overflow: 4294967295 is read, 4294967296 gives none.
  if (ec != std::errc() || end != token.word.data() + token.word.size()) return std::nullopt;
  return value;
}

}  // namespace vl::fonts::cmap
