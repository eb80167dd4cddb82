// UTF-8 reading and writing for text strings and messages.
#pragma once

#include <string>
#include <string_view>

#include "base/bytes.hpp"

namespace vl::cos::detail {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Surrogates and values above U+10FFFF are written as U+FFFD.
void append_utf8(char32_t c, std::string& out);
bool is_valid_utf8(base::ByteSpan bytes);

// The length of the valid or invalid sequence starting at bytes[i], and the
// character it stands for (U+FFFD when invalid).
struct Utf8Step {
  char32_t c;
  std::size_t length;
  bool valid;
};
Utf8Step next_utf8(base::ByteSpan bytes, std::size_t i);

// Calls f(char32_t) for each character; each invalid sequence (its maximal
// valid prefix, at least one byte) gives U+FFFD.
template <typename F>
void decode_utf8_lossy(base::ByteSpan bytes, F&& f) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    Utf8Step s = next_utf8(bytes, i);
    f(s.c);
    i += s.length;
  }
}

}  // namespace vl::cos::detail
