/*
 * Decodes, checks, repairs and writes UTF-8. Validation, repair and trimming all go through
 * read(), the strict decoder, and step by the length it reports; the writing side goes through
 * append(), the one encoder. Ill-formed input does not throw: is_valid() reports it, lossy()
 * replaces it and trim() stops at it. No state is kept between calls.
 */
#include "base/utf8.hpp"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace vl::base::utf8 {
namespace {

constexpr std::string_view kReplacementBytes = "\xEF\xBF\xBD";

bool is_continuation(std::uint8_t b) { return (b & 0xC0) == 0x80; }

// Past the whole eight-byte words of ASCII from at: most text is ASCII, and
// a word with no high bit set needs no decoding.
std::size_t skip_ascii_words(std::string_view text, std::size_t at) {
  // Copied with memcpy because text may start at any alignment. The scan stops before a word
  // holding a non-ASCII byte and before a tail under eight bytes, so callers must go on with
  // read() from there.
  std::uint64_t word = 0;
  for (; at + sizeof word <= text.size(); at += sizeof word) {
    std::memcpy(&word, text.data() + at, sizeof word);
    if ((word & 0x8080808080808080ULL) != 0) break;
  }
  return at;
}

}  // namespace

// The caller ensures at < text.size(). On failure the length counts only the bytes accepted so
// far, so the offending byte is read again as a possible lead: E2 82 41 fails with length 2, and
// 41 then decodes as 'A'.
Char read(std::string_view text, std::size_t at) {
  const auto lead = static_cast<std::uint8_t>(text[at]);
  if (lead < 0x80) return {lead, 1, true};
  // Sequence length and the allowed range of the second byte, which rules
  // out overlong forms, surrogates and values past U+10FFFF.
  std::size_t length = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // lossy() advances by this length too, so a default Char must count at least one byte or its
    // loop would not end.
    return {};
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (at + k >= text.size()) return {kReplacementChar, k, false};
    const auto byte = static_cast<std::uint8_t>(text[at + k]);
    if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xBF)) return {kReplacementChar, k, false};
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    value = (value << 6) | (byte & 0x3F);
  }
  return {value, length, true};
}

std::u32string decode(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) out.push_back(next_char(text, at));
  return out;
}

bool is_valid(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    at = skip_ascii_words(text, at);
    // The skip can land exactly on the end, where read() would index past the text.
    if (at == text.size()) break;
    const Char c = read(text, at);
    if (!c.valid) return false;
    at += c.length;
  }
  return true;
}

std::string lossy(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Well-formed text is copied a run at a time, up to each ill-formed
  // sequence: a metadata packet is kilobytes of it.
  std::size_t run = 0;
  for (std::size_t at = 0; at < text.size();) {
    at = skip_ascii_words(text, at);
    if (at == text.size()) break;
    const Char c = read(text, at);
    if (!c.valid) {
      // run marks the first byte not yet copied. For E2 82 41 one replacement stands for the first
      // two bytes, run becomes 2, and the final append adds the 41.
      out.append(text.substr(run, at - run));
      out.append(kReplacementBytes);
      run = at + c.length;
    }
    at += c.length;
  }
  out.append(text.substr(run));
  return out;
}

// Looks at one byte only and does not check that the text is well formed. The end counts as a
// boundary, anything past it does not.
bool is_char_boundary(std::string_view text, std::size_t at) {
  if (at == 0 || at == text.size()) return true;
  if (at > text.size()) return false;
  return !is_continuation(static_cast<std::uint8_t>(text[at]));
}

void append(std::string& out, char32_t c) {
  // Surrogates and values past U+10FFFF are replaced first, so the branches below only ever write
  // well-formed sequences.
  if (!is_scalar_value(c)) c = kReplacementChar;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    // U+1F600 splits into 0, 1F, 18 and 0, giving F0 9F 98 80.
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string encode(char32_t c) {
  std::string out;
  append(out, c);
  return out;
}

std::string from_utf16(std::span<const std::uint16_t> units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const std::uint16_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The extra increment keeps the
      // low half from being read again as a lone surrogate.
      append(out, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      append(out, u);  // a lone surrogate is not a scalar value: U+FFFD
    }
  }
  return out;
}

// The result is a view into text and lives no longer than its bytes. If everything is white space,
// first reaches the end, the second loop does not run and the view is empty.
std::string_view trim(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size()) {
    const Char c = read(text, first);
    if (!c.valid || !is_white_space(c.value)) break;
    first += c.length;
  }
  // From the end: step back to the start of the last character each time.
  std::size_t last = text.size();
  while (last > first) {
    std::size_t start = last - 1;
    while (start > first && is_continuation(static_cast<std::uint8_t>(text[start]))) --start;
    const Char c = read(text, start);
    // The length check catches stray continuation bytes: in "a \x80" the step back reaches the
    // space, whose length 1 falls short of last, so the ill-formed tail is kept.
    if (!c.valid || start + c.length != last || !is_white_space(c.value)) break;
    last = start;
  }
  return text.substr(first, last - first);
}

std::string quoted(std::string_view text, bool (*escaped)(char32_t)) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = next_char(text, at);
    switch (c) {
      case U'"': out += "\\\""; break;
      case U'\\': out += "\\\\"; break;
      case U'\t': out += "\\t"; break;
      case U'\r': out += "\\r"; break;
      case U'\n': out += "\\n"; break;
      case U'\0': out += "\\0"; break;
      default:
        if (escaped(c)) {
          char hex[16];
          std::snprintf(hex, sizeof hex, "\\u{%x}", static_cast<unsigned>(c));
          out += hex;
        } else {
          append(out, c);
        }
    }
  }
  return out + "\"";
}

}  // namespace vl::base::utf8
