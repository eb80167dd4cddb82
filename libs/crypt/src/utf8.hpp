// UTF-8 reading for password text and messages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vl::crypt::detail {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// The character at text[at], advancing at past it. An ill-formed sequence
// gives U+FFFD and advances past its maximal well-formed start (at least one
// byte), as the Unicode standard recommends.
char32_t next_char(std::string_view text, std::size_t& at);

// The text with every ill-formed sequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view text);

}  // namespace vl::crypt::detail
