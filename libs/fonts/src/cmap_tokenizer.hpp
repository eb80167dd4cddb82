// A PostScript-like tokenizer for CMap texts: just enough to find the
// operators the CMap readers act on and to skip everything else.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/bytes.hpp"

namespace vl::fonts::cmap {

enum class TokenKind {
  HexString,   // non-empty bytes from hex digits between < and >
  InvalidHex,  // empty, spoiled, odd-length or unterminated hex string
  ArrayStart,
  ArrayEnd,
  Word,  // keywords, numbers, names, literal strings, single delimiters
};

struct Token {
  TokenKind kind = TokenKind::Word;
  base::ByteVec bytes;    // HexString only
  std::string_view word;  // Word only: a view into the tokenizer's data

  bool is_word(std::string_view w) const { return kind == TokenKind::Word && word == w; }
};

class Tokenizer {
 public:
  explicit Tokenizer(base::ByteSpan data) : data_(data) {}

  // The next token, or none at the end of the data. A word that is not valid
  // UTF-8 also gives none and ends the data for good.
  std::optional<Token> next_token();

 private:
  // Reads a hex string whose opening < was read.
  Token read_hex();
  // Moves past a literal string whose opening parenthesis was read.
  void skip_literal();

  base::ByteSpan data_;
  std::size_t pos_ = 0;
};

// Up to three tokens; read_tuple fills the first n.
using Tuple = std::array<Token, 3>;

// Reads n tokens (2 or 3); none when the end keyword or the end of the data
// comes first (the partial tuple is dropped).
std::optional<Tuple> read_tuple(Tokenizer& tokenizer, std::size_t n, std::string_view end_keyword);

// A Word that reads as a decimal unsigned 32-bit number.
std::optional<std::uint32_t> token_number(const Token& token);

}  // namespace vl::fonts::cmap
