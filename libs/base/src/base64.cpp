/*
 * Converts bytes to padded base64 text and back, three bytes to four characters, packing each
 * group into the low 24 bits of an unsigned on the way. Decoding refuses text whose length is not
 * a multiple of four, so the padding can't be left off.
 */
#include "base/base64.hpp"

#include "base/digit_value.hpp"

namespace vl::base {

std::string base64_encode(ByteSpan bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Written in place: a screenshot's picture is a megabyte and more.
  std::string out((bytes.size() + 2) / 3 * 4, '=');
  char* to = out.data();
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (unsigned{bytes[i]} << 16) | (unsigned{bytes[i + 1]} << 8) | bytes[i + 2];
    to[0] = kAlphabet[v >> 18];
    to[1] = kAlphabet[(v >> 12) & 63];
    to[2] = kAlphabet[(v >> 6) & 63];
    to[3] = kAlphabet[v & 63];
    to += 4;
  }
  // One or two bytes are left over, and the '=' already filled in stays as padding. The single
  // byte 0x4D gives digits 19 and 16, so "TQ==".
  if (const std::size_t rest = bytes.size() - i; rest > 0) {
    const unsigned v = (unsigned{bytes[i]} << 16) | (rest == 2 ? unsigned{bytes[i + 1]} << 8 : 0u);
    to[0] = kAlphabet[v >> 18];
    to[1] = kAlphabet[(v >> 12) & 63];
    if (rest == 2) to[2] = kAlphabet[(v >> 6) & 63];
  }
  return out;
}

std::optional<ByteVec> base64_decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  ByteVec out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Padding counts only at the end of the last group: "TQ==" gives pad 2 and one byte, "TWE="
    // pad 1 and two. An '=' elsewhere is looked up like any other character.
    const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
    unsigned v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const int d = k >= 4 - static_cast<std::size_t>(pad) ? 0 : base64_digit_value(text[i + k]);
      if (d < 0) return std::nullopt;
      v = (v << 6) | static_cast<unsigned>(d);
    }
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    if (pad < 2) out.push_back(static_cast<std::uint8_t>(v >> 8));
    if (pad < 1) out.push_back(static_cast<std::uint8_t>(v));
  }
  return out;
}

}  // namespace vl::base
