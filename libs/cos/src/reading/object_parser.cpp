/*
 * Reads objects from a byte span by recursive descent, moving one cursor, pos_.
 * parse_object_at_depth picks a reader from the first byte, and arrays and dictionaries call it
 * again with depth + 1, so kMaxNestingDepth bounds the recursion. An integer needs lookahead,
 * since a generation and R after it make it a reference. An error leaves the cursor where reading
 * stopped, which lets a dictionary carry on after garbage. Nested arrays share one scratch vector,
 * so an array must remove its own items on every way out.
 */
#include "cos/object_parser.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <iterator>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/utf8.hpp"
#include "cos/limits.hpp"
#include "filters/byte_classes.hpp"
#include "filters/token_scan.hpp"
#include "reading/number.hpp"

namespace vl::cos {

namespace {

using filters::hex_value;
using filters::is_regular;
using filters::is_whitespace;

bool is_digit(std::uint8_t b) { return b >= '0' && b <= '9'; }

using filters::is_regular_byte;

// The bytes that end a plain run inside a literal string, by table: the
// loop runs once per byte of the string.
constexpr std::array<bool, 256> kStringSpecialBytes = [] {
  // A carriage return is special because it is rewritten as a line feed; a bare line feed is kept
  // as it is and so belongs to the plain runs.
  std::array<bool, 256> t{};
  for (unsigned b = 0; b < 256; ++b) t[b] = b == '\r' || b == '(' || b == ')' || b == '\\';
  return t;
}();

constexpr char kHexDigits[] = "0123456789abcdef";

// Items the array scratch holds before it first grows: a rectangle or a
// matrix and a few references nested in one array, without growing.
constexpr std::size_t kArrayItemsRoom = 16;

}  // namespace

// Clamping here and in set_pos keeps pos_ at or below the data's size, so the subtraction
// data_.size() - pos_ in eat_keyword cannot wrap around.
ObjectParser::ObjectParser(base::ByteSpan data, std::size_t start) : data_(data), pos_(std::min(start, data.size())) {}

void ObjectParser::set_pos(std::size_t pos) { pos_ = std::min(pos, data_.size()); }

std::optional<std::uint8_t> ObjectParser::peek() const {
  if (pos_ >= data_.size()) return std::nullopt;
  return data_[pos_];
}

void ObjectParser::skip_space_and_comments() {
  pos_ = filters::skip_space_and_comments(data_.data(), data_.size(), pos_);
}

// The result is empty when the cursor stands on a delimiter; parse_object_at_depth uses that to
// tell a stray byte from an unknown word.
base::ByteSpan ObjectParser::read_token() {
  const std::size_t start = pos_;
  pos_ = filters::skip_regular(data_.data(), data_.size(), pos_);
  return data_.subspan(start, pos_ - start);
}

// White space and comments stay skipped even when the keyword is not there. A caller that needs
// the old position must save it, as parse_number_or_reference does.
bool ObjectParser::eat_keyword(std::string_view keyword) {
  skip_space_and_comments();
  const base::ByteSpan kw = base::as_bytes(keyword);
  if (data_.size() - pos_ < kw.size()) return false;
  if (!std::equal(kw.begin(), kw.end(), data_.begin() + static_cast<std::ptrdiff_t>(pos_))) return false;
  const std::size_t after = pos_ + kw.size();
  // The keyword must be a whole token: "R" matches in "R/" and "R>>" but not in "Rx".
  if (after < data_.size() && is_regular(data_[after])) return false;
  pos_ = after;
  return true;
}

Error ObjectParser::error(std::string message) const { return error_at(std::move(message), pos_); }

Error ObjectParser::error_at(std::string message, std::size_t offset) const {
  return Error::syntax(std::move(message), offset);
}

base::Result<Object, Error> ObjectParser::parse_object() { return parse_object_at_depth(0); }

base::Result<Object, Error> ObjectParser::parse_object_at_depth(std::uint32_t depth) {
  // This test comes before any move, so the cursor is unchanged on this error. A loop that ignores
  // the error must advance by itself or it would never end.
  if (depth > kMaxNestingDepth) return base::err(error("nesting too deep"));
  skip_space_and_comments();
  if (pos_ >= data_.size()) return base::err(error("unexpected end of data"));
  const std::uint8_t b = data_[pos_];
  switch (b) {
    case '(': ++pos_; return parse_literal_string();
    case '/': {
      ++pos_;
      base::ByteVec scratch;
      return Object::name(parse_name(scratch));
    }
    case '<':
      // One byte of lookahead separates "<<", a dictionary, from "<", a hex string.
      if (pos_ + 1 < data_.size() && data_[pos_ + 1] == '<') {
        pos_ += 2;
        return parse_dictionary(depth);
      }
      ++pos_;
      return parse_hex_string();
    case '[': ++pos_; return parse_array(depth);
    default: break;
  }
  // Only these first bytes lead to the number reader, so a bare "inf" or "nan" is reported as an
  // unexpected keyword.
  if (is_digit(b) || b == '+' || b == '-' || b == '.') return parse_number_or_reference();
  const std::size_t p = pos_;
  const base::ByteSpan token = read_token();
  const std::string_view word = base::as_chars(token);
  if (word == "null") return Object();
  if (word == "true") return Object(true);
  if (word == "false") return Object(false);
  // No regular byte here means a delimiter that starts no object, such as ")". It is stepped over
  // so that a caller that goes on makes progress, while the error still carries its offset, p.
  if (token.empty()) {
    ++pos_;
    std::string msg = "unexpected byte 0x";
    msg.push_back(kHexDigits[b >> 4]);
    msg.push_back(kHexDigits[b & 0xF]);
    return base::err(error_at(std::move(msg), p));
  }
  return base::err(error_at("unexpected keyword " + base::utf8::lossy(token), p));
}

base::Result<Object, Error> ObjectParser::parse_number() {
  const std::size_t s = pos_;
  const base::ByteSpan token = read_token();
  std::uint8_t any_bits = 0;  // the OR of all bytes: below 0x80 means ASCII
  bool has_point = false;
  for (const std::uint8_t b : token) {
    any_bits |= b;
    has_point |= b == '.';
  }
  const std::string_view text = base::as_chars(token);
  if (any_bits >= 0x80 && !base::utf8::is_valid(text)) return base::err(error("bad number"));
  if (!has_point) {
    const std::string_view unsigned_text = text.substr(std::min(text.find_first_not_of('+'), text.size()));
    std::int64_t i = 0;
    const char* first = unsigned_text.data();
    const char* last = first + unsigned_text.size();
    auto [end, ec] = std::from_chars(first, last, i);
    // An integer must fill the whole token after any plus signs. 9223372036854775808 is one too
    // large for 64 bits and falls through to the real parser, as does "1e5".
    if (!unsigned_text.empty() && ec == std::errc() && end == last) return Object(i);
    if (auto r = detail::parse_real_exact(text)) return Object(*r);
    return base::err(error_at("bad number " + std::string(text), s));
  }
  // From here on a token with a point always gives a number: "++1.5" reads as 1.5, "1.5abc" as
  // 1.5, and "." as 0.
  const std::string_view t = text.substr(std::min(text.find_first_not_of('+'), text.size()));
  // One minus of the first doubled pair is dropped, so "--1.5" reads as -1.5 and "1.2--3" becomes
  // "1.2-3", whose numeric prefix is 1.2.
  if (const std::size_t dd = t.find("--"); dd != std::string_view::npos) {
    std::string fixed(t);
    fixed.erase(dd, 1);
    return Object(detail::parse_real_prefix(fixed).value_or(0.0));
  }
  return Object(detail::parse_real_prefix(t).value_or(0.0));
}

base::Result<Object, Error> ObjectParser::parse_number_or_reference() {
  VL_TRY(Object n, parse_number());
  const std::optional<std::int64_t> value = n.kind() == Object::Kind::Integer ? n.as_i64() : std::nullopt;
  // Only a non-negative integer can be an object number; a real or a negative value returns before
  // any lookahead.
  if (!value || *value < 0) return n;
  const std::size_t mark = pos_;
  skip_space_and_comments();
  // The generation: a token of digits only, then the keyword R.
  const std::size_t size = data_.size();
  const std::size_t g = pos_;
  while (pos_ < size && is_digit(data_[pos_])) ++pos_;
  const std::size_t g_end = pos_;
  // The digits must be the whole token: in "1 2.5" or "1 2x" the second token is no generation.
  const bool digits_only = g_end > g && (g_end == size || !is_regular_byte(data_[g_end]));
  // The range test guards the cast below: 4294967296 does not fit an object number, so "4294967296
  // 0 R" gives the plain integer and leaves the rest unread.
  if (digits_only && eat_keyword("R") && *value <= std::numeric_limits<std::uint32_t>::max()) {
    std::uint32_t gen = 0;
    const char* first = reinterpret_cast<const char*>(data_.data() + g);
    // A generation too large for 32 bits becomes 0; one that fits but exceeds 65535, such as
    // 70000, is lowered to 65535 below.
    if (std::from_chars(first, first + (g_end - g), gen).ec != std::errc()) gen = 0;
    return Object(
        ObjectId{static_cast<std::uint32_t>(*value), static_cast<std::uint16_t>(std::min<std::uint32_t>(gen, 65535))});
  }
  // Undoes the lookahead. In "[1 2 3]", reading 1 passes over 2 and finds no R, so 2 must be left
  // for the next item.
  pos_ = mark;
  return n;
}

base::Result<Object, Error> ObjectParser::parse_literal_string() {
  const std::size_t n = data_.size();
  base::ByteVec out;
  if (pos_ < n) {
    // Escapes only shorten, so the text up to the first ')' is an upper
    // bound for a flat string and a good start for a nested one.
    const std::uint8_t* first = data_.data() + pos_;
    const void* close = std::memchr(first, ')', n - pos_);
    out.reserve(close ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(close) - first) : n - pos_);
  }
  // Counts open parentheses, starting with the one the caller consumed. In "(a(b)c)" the inner
  // pair is kept as text and only the last one ends the string; escaped parentheses are handled
  // below and never counted.
  int depth = 1;
  while (true) {
    const std::size_t run = pos_;
    while (pos_ < n && !kStringSpecialBytes[data_[pos_]]) ++pos_;
    out.insert(out.end(), data_.begin() + static_cast<std::ptrdiff_t>(run),
               data_.begin() + static_cast<std::ptrdiff_t>(pos_));
    if (pos_ >= n) return base::err(error("unterminated string"));
    const std::uint8_t b = data_[pos_++];
    switch (b) {
      case '\r':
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
          // A backslash before a line end joins the two lines: neither is stored, and "\r\n"
          // counts as one line end.
          case '\n': break;
          case '\r':
            if (pos_ < n && data_[pos_] == '\n') ++pos_;
            break;
          case 'n': out.push_back('\n'); break;
          case 'r': out.push_back('\r'); break;
          case 't': out.push_back('\t'); break;
          case 'b': out.push_back(0x08); break;
          case 'f': out.push_back(0x0C); break;
          default:
            // Takes one to three octal digits: \053 is 5 * 8 + 3 = 43, and in \0533 the last 3 is
            // ordinary text. A value past one byte keeps its low eight bits, so \777 gives 255.
            if (e >= '0' && e <= '7') {
              unsigned v = e - '0';
              for (int k = 0; k < 2 && pos_ < n && data_[pos_] >= '0' && data_[pos_] <= '7'; ++k) {
                v = v * 8 + (data_[pos_++] - '0');
              }
              out.push_back(static_cast<std::uint8_t>(v & 0xFF));
            } else {
              out.push_back(e);  // ( ) \ and unknown escapes stand for themselves
            }
            break;
        }
        break;
      }
    }
  }
}

base::Result<Object, Error> ObjectParser::parse_hex_string() {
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
  // A missing last digit counts as 0: "<4A5>" gives the bytes 0x4A and 0x50.
  if (pending >= 0) out.push_back(static_cast<std::uint8_t>(pending << 4));
  return Object(PdfString{std::move(out), true});
}

// Expects the cursor just past the slash. Without a "#" the result is a view into the data and
// nothing is copied; otherwise it is a view of scratch, valid only until scratch is changed or
// destroyed. An empty name is accepted.
base::ByteSpan ObjectParser::parse_name(base::ByteVec& scratch) {
  const std::size_t n = data_.size();
  const std::size_t start = pos_;
  std::size_t end = start;
  bool escaped = false;
  while (end < n && is_regular_byte(data_[end])) {
    escaped |= data_[end] == '#';
    ++end;
  }
  if (!escaped) {
    pos_ = end;
    return data_.subspan(start, end - start);
  }
  base::ByteVec& out = scratch;
  out.clear();
  out.reserve(end - start);  // #xx only shortens
  while (pos_ < n && is_regular_byte(data_[pos_])) {
    const std::uint8_t b = data_[pos_];
    // "A#42" decodes to "AB". A "#" without two hex digits after it is kept as an ordinary byte,
    // so "A#4" stays as written.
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

base::Result<Object, Error> ObjectParser::parse_array(std::uint32_t depth) {
  // Room for a few arrays' items at once: a parser made for one object
  // would otherwise grow its scratch item by item.
  if (array_items_.capacity() == 0) array_items_.reserve(kArrayItemsRoom);
  // Where this array's items start in the shared scratch. In "[1 [2 3] 4]" the inner array starts
  // at 1, moves out 2 and 3, and the outer one then stores it at index 1. An index is kept, not an
  // iterator, because nested arrays can make the vector reallocate.
  const auto first = static_cast<std::ptrdiff_t>(array_items_.size());
  auto drop_items = [&] { array_items_.erase(array_items_.begin() + first, array_items_.end()); };
  while (true) {
    skip_space_and_comments();
    if (pos_ >= data_.size()) {
      drop_items();
      return base::err(error("unterminated array"));
    }
    if (data_[pos_] == ']') {
      ++pos_;
      Object::Array items(std::make_move_iterator(array_items_.begin() + first),
                          std::make_move_iterator(array_items_.end()));
      drop_items();
      return Object(std::move(items));
    }
    // An array at the deepest allowed level therefore comes out empty and ends at the first "]"
    // the loop meets.
    if (depth + 1 > kMaxNestingDepth) {
      // Any item would fail with "nesting too deep" without moving: skip a
      // byte without building that error.
      ++pos_;
      continue;
    }
    auto item = parse_object_at_depth(depth + 1);
    // The items go even on failure: an enclosing dictionary may drop this error and parse on with
    // the same scratch.
    if (!item) {
      drop_items();
      return base::err(std::move(item).error());
    }
    array_items_.push_back(std::move(item).value());
  }
}

namespace {

// The entries of a dictionary being parsed: a repeated key keeps the
// position of its first occurrence and takes the value of its last, as
// Dictionary::set does. Past a few keys, repeats are found through a hash
// index, so a dictionary of n keys parses in O(n), not O(n^2).
class DictionaryEntries {
 public:
  // The key's bytes are copied only when it is new, since the span passed in may point into a
  // scratch buffer that the next key overwrites.
  void set(base::ByteSpan key, Object value) {
    const std::string_view text = base::as_chars(key);
    if (Object* existing = find(text)) {
      *existing = std::move(value);
      return;
    }
    entries_.emplace_back(base::ByteVec(key.begin(), key.end()), std::move(value));
    // The index is empty until the 17th distinct key arrives; that one enters all 17 entries, and
    // each later key adds only itself. From then on every entry must be indexed, because find no
    // longer scans.
    if (!positions_.empty()) {
      index(entries_.size() - 1);
    } else if (entries_.size() > kScannedKeys) {
      for (std::size_t i = 0; i < entries_.size(); ++i) index(i);
    }
  }
  // Relies on set having kept the keys unique. The entries are moved out, so the object is
  // finished after this call.
  Dictionary take() && { return Dictionary::from_unique_entries(std::move(entries_)); }

 private:
  static constexpr std::size_t kScannedKeys = 16;

  Object* find(std::string_view key) {
    if (positions_.empty()) {
      for (auto& [k, v] : entries_) {
        if (base::as_chars(k) == key) return &v;
      }
      return nullptr;
    }
    const auto found = positions_.find(key);
    return found == positions_.end() ? nullptr : &entries_[found->second].second;
  }
  // Views of the stored keys stay valid as entries grow: a key's bytes
  // live in its own buffer, which moving it keeps.
  void index(std::size_t position) { positions_.emplace(base::as_chars(entries_[position].first), position); }

  std::vector<Dictionary::Entry> entries_;
  // Maps a key to its position in entries_, not to a pointer, since growing that vector moves the
  // entries.
  std::unordered_map<std::string_view, std::size_t> positions_;
};

}  // namespace

base::Result<Object, Error> ObjectParser::parse_dictionary(std::uint32_t depth) {
  DictionaryEntries dict;
  // Local to this call: a dictionary nested in the value decodes its keys into its own buffer, so
  // key is still intact when set runs after the value is parsed.
  base::ByteVec key_scratch;  // a key with #xx escapes, decoded
  auto at_dict_end = [&] { return pos_ + 1 < data_.size() && data_[pos_] == '>' && data_[pos_ + 1] == '>'; };
  while (true) {
    skip_space_and_comments();
    if (pos_ >= data_.size()) return base::err(error("unterminated dictionary"));
    if (data_[pos_] == '/') {
      ++pos_;
      const base::ByteSpan key = parse_name(key_scratch);
      skip_space_and_comments();
      // A key directly before ">>" has no value and gets null, as in "<< /A >>". The end marker is
      // left for the next turn of the loop.
      if (at_dict_end()) {
        dict.set(key, Object());
        continue;
      }
      // Unlike garbage between entries, a value that cannot be parsed fails the whole dictionary.
      VL_TRY(Object value, parse_object_at_depth(depth + 1));
      dict.set(key, std::move(value));
    } else if (at_dict_end()) {
      pos_ += 2;
      return Object(std::move(dict).take());
    } else {
      // Garbage where a key belongs: read it as an object and drop it.
      // Too deep, it would fail without moving: skip the byte directly.
      const std::size_t mark = pos_;
      if (depth + 1 <= kMaxNestingDepth) (void)parse_object_at_depth(depth + 1);
      // A failed read may already have consumed bytes. Only when nothing moved is a byte skipped
      // here, which keeps the loop finite.
      if (pos_ == mark) ++pos_;
    }
  }
}

}  // namespace vl::cos
