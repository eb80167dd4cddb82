/*
 * Reads PDF objects from a byte span by recursive descent, with pos_ as the position all methods
 * share and advance. parse_object_at_depth looks at the first byte, steps over the opening
 * delimiter and calls the parser for that type, which therefore starts just after it. Arrays and
 * dictionaries call back with depth + 1. On an error pos_ stays where reading stopped, and the
 * container loops compare it with a saved mark to tell whether anything was consumed. Some
 * malformed input, such as odd numbers or junk between keys, is tolerated.
 */
#include "cos/lexer.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

#include "base/utf8.hpp"
#include "cos/limits.hpp"
#include "cos/parser.hpp"
#include "detail/number.hpp"

namespace vl::cos {

using parser::hex_value;
using parser::is_regular;
using parser::is_whitespace;

namespace {

bool is_digit(std::uint8_t b) { return b >= '0' && b <= '9'; }

constexpr char kHexDigits[] = "0123456789abcdef";

}  // namespace

// Clamping here and in set_pos keeps pos_ <= data_.size(), so the subtraction in eat_keyword
// cannot wrap around.
Lexer::Lexer(base::ByteSpan data, std::size_t start)
    : data_(data), pos_(std::min(start, data.size())) {}

void Lexer::set_pos(std::size_t pos) { pos_ = std::min(pos, data_.size()); }

std::optional<std::uint8_t> Lexer::peek() const {
  if (pos_ >= data_.size()) return std::nullopt;
  return data_[pos_];
}

void Lexer::skip_space_and_comments() {
  const std::size_t n = data_.size();
  while (pos_ < n) {
    const std::uint8_t b = data_[pos_];
    if (is_whitespace(b)) {
      ++pos_;
    } else if (b == '%') {
      while (pos_ < n && data_[pos_] != '\r' && data_[pos_] != '\n') ++pos_;
    } else {
      break;
    }
  }
}

// Returns an empty span, without moving, at a delimiter, at whitespace or at the end of the data.
base::ByteSpan Lexer::read_token() {
  const std::size_t start = pos_;
  while (pos_ < data_.size() && is_regular(data_[pos_])) ++pos_;
  return data_.subspan(start, pos_ - start);
}

// Space and comments stay skipped even when the keyword does not match; a caller that must undo
// this saves pos_ first, as parse_number_or_reference does.
bool Lexer::eat_keyword(std::string_view keyword) {
  skip_space_and_comments();
  const base::ByteSpan kw = base::as_bytes(keyword);
  if (data_.size() - pos_ < kw.size()) return false;
  if (!std::equal(kw.begin(), kw.end(), data_.begin() + static_cast<std::ptrdiff_t>(pos_))) return false;
  const std::size_t after = pos_ + kw.size();
  // The keyword must end here, so "R" does not match the start of "RG".
  if (after < data_.size() && is_regular(data_[after])) return false;
  pos_ = after;
  return true;
}

Error Lexer::error(std::string message) const { return error_at(std::move(message), pos_); }

Error Lexer::error_at(std::string message, std::size_t offset) const {
  return Error::syntax(std::move(message), offset);
}

base::Result<Object, Error> Lexer::parse_object() { return parse_object_at_depth(0); }

base::Result<Object, Error> Lexer::parse_object_at_depth(std::uint32_t depth) {
  // Checked before pos_ moves; parse_array and parse_dictionary recognise this failure by the
  // unchanged position.
  if (depth > kMaxNestingDepth) return base::err(error("nesting too deep"));
  skip_space_and_comments();
  if (pos_ >= data_.size()) return base::err(error("unexpected end of data"));
  const std::uint8_t b = data_[pos_];
  switch (b) {
    case '(':
      ++pos_;
      return parse_literal_string();
    case '/':
      ++pos_;
      return Object::name(parse_name());
    case '<':
      // Two bytes are needed to tell a dictionary "<<" from a hex string "<".
      if (pos_ + 1 < data_.size() && data_[pos_ + 1] == '<') {
        pos_ += 2;
        return parse_dictionary(depth);
      }
      ++pos_;
      return parse_hex_string();
    case '[':
      ++pos_;
      return parse_array(depth);
    default:
      break;
  }
  if (is_digit(b) || b == '+' || b == '-' || b == '.') return parse_number_or_reference();
  const std::size_t p = pos_;
  const base::ByteSpan token = read_token();
  const std::string_view word = base::as_chars(token);
  if (word == "null") return Object();
  if (word == "true") return Object(true);
  if (word == "false") return Object(false);
  // A stray delimiter such as ')' yields no token. Stepping over it guarantees progress, and the
  // error reports the saved offset p: "unexpected byte 0x29".
  if (token.empty()) {
    ++pos_;
    std::string msg = "unexpected byte 0x";
    msg.push_back(kHexDigits[b >> 4]);
    msg.push_back(kHexDigits[b & 0xF]);
    return base::err(error_at(std::move(msg), p));
  }
  return base::err(error_at("unexpected keyword " + base::utf8::lossy(token), p));
}

base::Result<Object, Error> Lexer::parse_number() {
  const std::size_t s = pos_;
  const base::ByteSpan token = read_token();
  if (!base::utf8::is_valid(base::as_chars(token))) return base::err(error("bad number"));
  const std::string_view text = base::as_chars(token);
  if (text.find('.') == std::string_view::npos) {
    // std::from_chars accepts '-' but not '+', so leading pluses go: "+17" gives 17. For a token
    // of nothing but pluses, min turns npos into the size and leaves an empty text.
    const std::string_view unsigned_text = text.substr(std::min(text.find_first_not_of('+'), text.size()));
    std::int64_t i = 0;
    const char* first = unsigned_text.data();
    const char* last = first + unsigned_text.size();
    auto [end, ec] = std::from_chars(first, last, i);
    if (!unsigned_text.empty() && ec == std::errc() && end == last) return Object(i);
    // Reached when the token is not a whole int64, for example 99999999999999999999, which
    // overflows and is tried as a real.
    if (auto r = detail::parse_real_exact(text)) return Object(*r);
    return base::err(error_at("bad number " + std::string(text), s));
  }
  std::string t(text.substr(std::min(text.find_first_not_of('+'), text.size())));
  // One doubled minus is reduced to a single one, so "--5.5" is read as -5.5.
  if (const std::size_t dd = t.find("--"); dd != std::string::npos) t.erase(dd, 1);
  // A token with a dot does not fail at this point: without a readable number at its start it
  // becomes 0.0.
  return Object(detail::parse_real_prefix(t).value_or(0.0));
}

// An integer may start a reference "12 0 R", which shows only two tokens later. If the rest does
// not fit, pos_ returns to just after the first number, so in [1 2 3] the 2 is read again as its
// own element.
base::Result<Object, Error> Lexer::parse_number_or_reference() {
  VL_TRY(Object n, parse_number());
  const std::optional<std::int64_t> value =
      n.kind() == Object::Kind::Integer ? n.as_i64() : std::nullopt;
  // A real or a negative number cannot be an object number, so no lookahead is made.
  if (!value || *value < 0) return n;
  const std::size_t mark = pos_;
  skip_space_and_comments();
  if (pos_ < data_.size() && is_digit(data_[pos_])) {
    const base::ByteSpan g = read_token();
    const bool all_digits = std::all_of(g.begin(), g.end(), is_digit);
    if (all_digits && eat_keyword("R") && *value <= std::numeric_limits<std::uint32_t>::max()) {
      std::uint32_t gen = 0;
      const char* first = reinterpret_cast<const char*>(g.data());
      // A generation too big for 32 bits becomes 0, while one that fits is capped at 65535: 70000
      // gives 65535.
      if (std::from_chars(first, first + g.size(), gen).ec != std::errc()) gen = 0;
      return Object(ObjectId{static_cast<std::uint32_t>(*value),
                             static_cast<std::uint16_t>(std::min<std::uint32_t>(gen, 65535))});
    }
  }
  pos_ = mark;
  return n;
}

base::Result<Object, Error> Lexer::parse_literal_string() {
  base::ByteVec out;
  // Counts open parentheses, the one already consumed included, so balanced inner pairs are kept:
  // (a(b)c) gives a(b)c.
  int depth = 1;
  const std::size_t n = data_.size();
  while (true) {
    if (pos_ >= n) return base::err(error("unterminated string"));
    const std::uint8_t b = data_[pos_++];
    switch (b) {
      case '\r':
        // CR and CR LF both become a single LF in the string.
        if (pos_ < n && data_[pos_] == '\n') ++pos_;
        out.push_back('\n');
        break;
      case '(':
        ++depth;
        out.push_back(b);
        break;
      case ')':
        if (--depth == 0) return Object(PdfString{std::move(out), false});
        out.push_back(b);
        break;
      case '\\': {
        if (pos_ >= n) return base::err(error("unterminated string"));
        const std::uint8_t e = data_[pos_++];
        switch (e) {
          // A backslash before a line end continues the string on the next line and adds no byte.
          case '\n':
            break;
          case '\r':
            if (pos_ < n && data_[pos_] == '\n') ++pos_;
            break;
          case 'n':
            out.push_back('\n');
            break;
          case 'r':
            out.push_back('\r');
            break;
          case 't':
            out.push_back('\t');
            break;
          case 'b':
            out.push_back(0x08);
            break;
          case 'f':
            out.push_back(0x0C);
            break;
          default:
            if (e >= '0' && e <= '7') {
              unsigned v = e - '0';
              // Takes at most three octal digits in all: \101 gives 65, and \0053 gives byte 5
              // followed by the character 3.
              for (int k = 0; k < 2 && pos_ < n && data_[pos_] >= '0' && data_[pos_] <= '7'; ++k) {
                v = v * 8 + (data_[pos_++] - '0');
              }
              // Three digits can reach 511, so only the low 8 bits are kept: \400 gives 0.
              out.push_back(static_cast<std::uint8_t>(v & 0xFF));
            } else {
              out.push_back(e);  // ( ) \ and unknown escapes stand for themselves
            }
            break;
        }
        break;
      }
      default:
        out.push_back(b);
        break;
    }
  }
}

base::Result<Object, Error> Lexer::parse_hex_string() {
  base::ByteVec out;
  int pending = -1;  // high half awaiting its partner
  while (true) {
    if (pos_ >= data_.size()) return base::err(error("unterminated hex string"));
    const std::uint8_t b = data_[pos_++];
    if (b == '>') break;
    if (is_whitespace(b)) continue;
    const std::optional<std::uint8_t> v = hex_value(b);
    if (!v) return base::err(error("invalid hex digit"));
    if (pending >= 0) {
      out.push_back(static_cast<std::uint8_t>(pending << 4 | *v));
      pending = -1;
    } else {
      pending = *v;
    }
  }
  // An odd final digit counts as the high half with a low half of 0, so <901FA> gives 90 1F A0.
  if (pending >= 0) out.push_back(static_cast<std::uint8_t>(pending << 4));
  return Object(PdfString{std::move(out), true});
}

// Decodes #xx escapes, so A#42 gives AB. A '#' without two hex digits after it is kept as it
// stands, and a slash followed by no regular byte gives an empty name.
base::ByteVec Lexer::parse_name() {
  base::ByteVec out;
  const std::size_t n = data_.size();
  while (pos_ < n && is_regular(data_[pos_])) {
    const std::uint8_t b = data_[pos_];
    if (b == '#' && pos_ + 2 < n) {
      const auto hi = hex_value(data_[pos_ + 1]);
      const auto lo = hex_value(data_[pos_ + 2]);
      if (hi && lo) {
        out.push_back(static_cast<std::uint8_t>(*hi << 4 | *lo));
        pos_ += 3;
        continue;
      }
    }
    out.push_back(b);
    ++pos_;
  }
  return out;
}

// Inside an array already at the nesting limit each element fails unmoved, so its bytes are
// skipped up to the first ']' and the array comes back empty. An element that fails after moving
// pos_ fails the whole array.
base::Result<Object, Error> Lexer::parse_array(std::uint32_t depth) {
  Object::Array items;
  while (true) {
    skip_space_and_comments();
    if (pos_ >= data_.size()) return base::err(error("unterminated array"));
    if (data_[pos_] == ']') {
      ++pos_;
      return Object(std::move(items));
    }
    const std::size_t mark = pos_;
    auto item = parse_object_at_depth(depth + 1);
    if (item) {
      items.push_back(std::move(item).value());
    } else if (pos_ == mark) {
      ++pos_;  // only the nesting limit fails without moving: skip a byte
    } else {
      return base::err(std::move(item).error());
    }
  }
}

base::Result<Object, Error> Lexer::parse_dictionary(std::uint32_t depth) {
  Dictionary dict;
  auto at_dict_end = [&] {
    return pos_ + 1 < data_.size() && data_[pos_] == '>' && data_[pos_ + 1] == '>';
  };
  while (true) {
    skip_space_and_comments();
    if (pos_ >= data_.size()) return base::err(error("unterminated dictionary"));
    if (data_[pos_] == '/') {
      ++pos_;
      base::ByteVec key = parse_name();
      skip_space_and_comments();
      if (at_dict_end()) {
        // A last key with no value is stored as null: <</A>> holds A with a null object.
        dict.set(key, Object());
        continue;
      }
      // Unlike in parse_array, a value refused for its depth fails the whole dictionary.
      VL_TRY(Object value, parse_object_at_depth(depth + 1));
      // For a repeated key the later value wins but keeps the first one's position.
      dict.set(key, std::move(value));
    } else if (at_dict_end()) {
      pos_ += 2;
      return Object(std::move(dict));
    } else {
      // Garbage where a key belongs: read it as an object and drop it.
      const std::size_t mark = pos_;
      (void)parse_object_at_depth(depth + 1);
      // At the nesting limit the read consumes nothing, so one byte is skipped to keep the loop
      // from standing still.
      if (pos_ == mark) ++pos_;
    }
  }
}

}  // namespace vl::cos
