/*
 * Brings an embedded Type 1 program into one plain run of bytes and reads its built-in encoding.
 * type1_program comes first, because type1_builtin_encoding scans its input as text and segment
 * headers would get in its way. Both work by light scanning rather than by running the PostScript,
 * and both bound how far they look.
 */
#include "type1_program.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "cmap_tokenizer.hpp"

namespace vl::fonts::detail {

namespace {

constexpr std::uint8_t kSegmentMarker = 0x80;
constexpr std::uint8_t kTextSegment = 1;
constexpr std::uint8_t kBinarySegment = 2;
constexpr std::size_t kSegmentHeader = 6;
// Junk before the program's start is looked for only this far in.
constexpr std::size_t kStartSearch = 1024;
// The clear text is read for the built-in encoding only this far.
constexpr std::size_t kClearTextSearch = std::size_t{64} << 10;

// The size test comes first, so the header's six bytes can be read. Other types, such as the end
// marker 3, are not segments and so end the loop in join_segments.
bool is_segment(base::ByteSpan bytes, std::size_t at) {
  return at + kSegmentHeader <= bytes.size() && bytes[at] == kSegmentMarker &&
         (bytes[at + 1] == kTextSegment || bytes[at + 1] == kBinarySegment);
}

base::ByteVec join_segments(base::ByteSpan bytes) {
  base::ByteVec out;
  out.reserve(bytes.size());
  std::size_t at = 0;
  while (is_segment(bytes, at)) {
    // The length is little-endian: the bytes 00 02 00 00 mean 512.
    const std::size_t length = std::size_t{bytes[at + 2]} | std::size_t{bytes[at + 3]} << 8 |
                               std::size_t{bytes[at + 4]} << 16 | std::size_t{bytes[at + 5]} << 24;
    at += kSegmentHeader;
    // A length larger than the rest takes what is left; at then equals the size, and the next
    // is_segment ends the loop.
    const std::size_t take = std::min(length, bytes.size() - at);
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
               bytes.begin() + static_cast<std::ptrdiff_t>(at + take));
    at += take;
  }
  return out;
}

}  // namespace

base::ByteVec type1_program(base::ByteSpan bytes) {
  // Tested before the search for "%!": in a segmented file that mark stands after the first
  // header, and cutting there would leave the later headers inside the program.
  if (is_segment(bytes, 0)) return join_segments(bytes);
  const std::string_view text = base::as_chars(bytes.first(std::min(bytes.size(), kStartSearch)));
  const std::size_t start = text.find("%!");
  if (start == std::string_view::npos || start == 0) return base::ByteVec(bytes.begin(), bytes.end());
  return base::ByteVec(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
}

std::optional<std::vector<std::pair<std::uint8_t, std::string>>> type1_builtin_encoding(base::ByteSpan program) {
  std::string_view text = base::as_chars(program.first(std::min(program.size(), kClearTextSearch)));
  // What follows eexec is encrypted and would yield random tokens, perhaps a false "put" or "def".
  if (const std::size_t end = text.find("eexec"); end != std::string_view::npos) text = text.substr(0, end);
  cmap::Tokenizer tokens(base::as_bytes(text));
  std::optional<cmap::Token> token;
  while ((token = tokens.next_token()) && !token->is_word("/Encoding")) {
  }
  if (!token || !(token = tokens.next_token()) || token->is_word("StandardEncoding")) return std::nullopt;
  // "dup code /name put" until the definition ends.
  std::vector<std::pair<std::uint8_t, std::string>> names;
  // The three tokens before the current one, oldest first. At the "put" of "dup 65 /A put" they
  // are dup, 65 and /A, which records code 65 as "A". The usual filling loop, "1 index exch
  // /.notdef put", has no dup in first place and is passed over.
  std::array<cmap::Token, 3> last;
  while ((token = tokens.next_token()) && !token->is_word("def")) {
    if (token->is_word("put") && last[0].is_word("dup") && last[2].kind == cmap::TokenKind::Word &&
        last[2].word.starts_with('/')) {
      const std::optional<std::uint32_t> code = cmap::token_number(last[1]);
      if (code && *code <= 0xFF) {
        names.emplace_back(static_cast<std::uint8_t>(*code), std::string(last[2].word.substr(1)));
      }
    }
    // Oldest first: each slot must be moved out before it is overwritten.
    last[0] = std::move(last[1]);
    last[1] = std::move(last[2]);
    last[2] = std::move(*token);
  }
  if (names.empty()) return std::nullopt;
  return names;
}

}  // namespace vl::fonts::detail
