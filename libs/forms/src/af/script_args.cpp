/*
 * Finds a named call in a script and parses its literal arguments, without running anything.
 * find_call locates the name and hands the position after its parenthesis to ArgParser, which
 * returns the complete list or none. The conversions on ScriptArg, with arg_at and small_count,
 * then let callers read arguments that may be missing or of another type. read_float,
 * shortest_text and js_string are the shared conversions between numbers, text and script
 * literals.
 */
#include "forms/af/script_args.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "af/unicode.hpp"
#include "base/digit_value.hpp"
#include "base/overloaded.hpp"
#include "base/utf8.hpp"
#include "forms/limits.hpp"

namespace vl::forms::af {

namespace {

constexpr bool is_script_space(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

bool is_number_byte(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// A cursor over the whole script; the array depth travels with it.
class ArgParser {
 public:
  ArgParser(std::string_view text, std::size_t at) : text_(text), pos_(at) {}

  // Serves both call arguments and arrays, which differ in their closing character. An empty list
  // is accepted, and so is a comma before the closing character, because that character is looked
  // for before each value.
  std::optional<ScriptArgs> parse_list(char close) {
    ScriptArgs out;
    while (true) {
      skip_space();
      if (take(close)) return out;
      auto value = parse_value();
      if (!value) return std::nullopt;
      out.push_back(std::move(*value));
      skip_space();
      if (take(',')) continue;
      if (take(close)) return out;
      return std::nullopt;
    }
  }

 private:
  std::optional<ScriptArg> parse_value() {
    skip_space();
    if (pos_ >= text_.size()) return std::nullopt;
    const char c = text_[pos_];
    if (c == '"' || c == '\'') return parse_string(c);
    if (c == '[') {
      ++pos_;
      return parse_array(']');
    }
    const std::string_view rest = text_.substr(pos_);
    if (rest.starts_with("new Array")) {
      pos_ += 9;
      skip_space();
      if (!take('(')) return std::nullopt;
      return parse_array(')');
    }
    if (rest.starts_with("true")) {
      pos_ += 4;
      return ScriptArg{true};
    }
    if (rest.starts_with("false")) {
      pos_ += 5;
      return ScriptArg{false};
    }
    std::size_t end = pos_;
    while (end < text_.size() && is_number_byte(text_[end])) ++end;
    // What is not a string, array or boolean must be a number. A variable name leaves an empty
    // slice, which read_float refuses, so the whole call is then reported as none.
    auto number = read_float(text_.substr(pos_, end - pos_));
    if (!number) return std::nullopt;
    pos_ = end;
    return ScriptArg{*number};
  }

  std::optional<ScriptArg> parse_array(char close) {
    // Arrays call back into parse_list, so nesting costs stack; the limit bounds it. The depth
    // must be lowered again before the result is tested, or failed and sibling arrays would count
    // as nested.
    if (depth_ >= limits::kMaxScriptArrayDepth) return std::nullopt;
    ++depth_;
    auto items = parse_list(close);
    --depth_;
    if (!items) return std::nullopt;
    return ScriptArg{std::move(*items)};
  }

  // Four hexadecimal digits at pos_, taken; none when they are not there.
  std::optional<std::uint32_t> take_hex4() {
    if (text_.size() - pos_ < 4) return std::nullopt;
    std::uint32_t code = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const int digit = base::hex_digit_value(text_[pos_ + i]);
      if (digit < 0) return std::nullopt;
      code = code * 16 + static_cast<std::uint32_t>(digit);
    }
    pos_ += 4;
    return code;
  }

  std::optional<ScriptArg> parse_string(char quote) {
    ++pos_;
    std::string bytes;
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      // Bytes are gathered as they come and turned into valid UTF-8 once, at the closing quote. In
      // UTF-8 the quote and backslash bytes do not occur inside longer characters, so scanning by
      // byte finds them correctly. A string without its closing quote gives none.
      if (c == quote) return ScriptArg{base::utf8::lossy(bytes)};
      if (c != '\\') {
        bytes += c;
        continue;
      }
      if (pos_ >= text_.size()) return std::nullopt;
      const char e = text_[pos_++];
      if (e == 'n') {
        bytes += '\n';
      } else if (e == 'r') {
        bytes += '\r';
      } else if (e == 't') {
        bytes += '\t';
      } else if (e == 'u') {
        auto code = take_hex4();
        if (!code) return std::nullopt;
        if (*code >= 0xD800 && *code <= 0xDBFF) {
          if (text_.size() - pos_ < 6) return std::nullopt;
          if (text_[pos_] == '\\' && text_[pos_ + 1] == 'u') {
            const std::size_t mark = pos_;
            pos_ += 2;
            auto low = take_hex4();
            if (!low) return std::nullopt;
            if (*low >= 0xDC00 && *low <= 0xDFFF) {
              // Joins a surrogate pair into one character: D83D and DE00 give 0x10000 + 0x3D *
              // 0x400 + 0x200 = 0x1F600.
              code = 0x10000 + (*code - 0xD800) * 0x400 + (*low - 0xDC00);
            } else {
              // The second escape is not the low half, so the cursor goes back and the main loop
              // reads that escape on its own.
              pos_ = mark;
            }
          }
        }
        base::utf8::append(bytes, static_cast<char32_t>(*code));
      } else {
        bytes += e;
      }
    }
    return std::nullopt;
  }

  void skip_space() {
    while (pos_ < text_.size() && is_script_space(text_[pos_])) ++pos_;
  }
  bool take(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t depth_ = 0;
};

// The character that ends just before at.
char32_t char_before(std::string_view text, std::size_t at) {
  // Needs at to be above zero. Steps back over UTF-8 continuation bytes, four bytes in total at
  // most, to the start of the character. If the character read from there does not end exactly at
  // at, the bytes are malformed and the replacement character is returned.
  std::size_t start = at - 1;
  while (start > 0 && at - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  const base::utf8::Char c = base::utf8::read(text, start);
  return start + c.length == at ? c.value : base::utf8::kReplacementChar;
}

}  // namespace

std::optional<double> ScriptArg::as_number() const {
  return std::visit(base::Overloaded{
                        [](double n) -> std::optional<double> { return n; },
                        [](const std::string& s) { return read_float(base::utf8::trim(s)); },
                        [](bool b) -> std::optional<double> { return b ? 1.0 : 0.0; },
                        [](const Array&) -> std::optional<double> { return std::nullopt; },
                    },
                    value);
}

// Booleans and arrays have no text form. Numbers are written in full, so 3 in a script reads as
// "3".
std::optional<std::string> ScriptArg::as_text() const {
  if (const double* n = std::get_if<double>(&value)) return shortest_text(*n);
  if (const std::string* s = std::get_if<std::string>(&value)) return *s;
  return std::nullopt;
}

bool ScriptArg::truth() const {
  return std::visit(base::Overloaded{
                        [](double n) { return n != 0.0; },
                        [](const std::string& s) { return !s.empty(); },
                        [](bool b) { return b; },
                        [](const Array& a) { return !a.empty(); },
                    },
                    value);
}

// The pointer refers into args and is valid while that list lives unchanged.
const ScriptArg* arg_at(const ScriptArgs& args, std::size_t index) {
  return index < args.size() ? &args[index] : nullptr;
}

std::uint8_t small_count(const ScriptArgs& args, std::size_t index) {
  const ScriptArg* arg = arg_at(args, index);
  const std::optional<double> n = arg ? arg->as_number() : std::nullopt;
  // Missing, non-numeric, NaN and negative values become 0. NaN needs its own test because it
  // fails each comparison and would reach the cast, which is undefined for it. Values from 255 up
  // become 255, and fractions are cut, so 2.9 gives 2.
  if (!n || std::isnan(*n) || *n <= 0) return 0;
  if (*n >= 255) return 255;
  return static_cast<std::uint8_t>(*n);
}

std::optional<ScriptArgs> find_call(std::string_view script, std::string_view name) {
  std::string needle(name);
  needle += '(';
  const std::size_t at = script.find(needle);
  if (at == std::string_view::npos) return std::nullopt;
  if (at > 0) {
    const char32_t before = char_before(script, at);
    // A letter, digit or underscore in front means the match is the tail of a longer name, as in
    // "myAFNumber_Format(". Unicode letters count too, which is why a whole character is read and
    // not just the byte before.
    if (before == U'_' || is_alphanumeric(before)) return std::nullopt;
  }
  return ArgParser(script, at + needle.size()).parse_list(')');
}

std::optional<double> read_float(std::string_view text) {
  // from_chars takes no plus sign; the usual syntax does.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, so "12px" is refused. This holds for numbers out of range as
  // well, since from_chars still reports where they end.
  if (end != text.data() + text.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Too large reads as infinity, too small as zero, as strtod has it.
    const std::string copy(text);
    // strtod needs a terminating zero, which a string_view does not promise, hence the copy.
    return std::strtod(copy.c_str(), nullptr);
  }
  if (ec != std::errc{}) return std::nullopt;
  return value;
}

std::string shortest_text(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // The longest fixed form of a finite double is under 330 characters.
  char buffer[400];
  // Without a precision, to_chars writes the fewest digits that read back as the same double, and
  // the fixed form avoids an exponent: 0.1 gives "0.1" and 1e20 gives a 1 with twenty zeros.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return ec == std::errc{} ? std::string(buffer, end) : std::string("0");
}

std::string js_string(std::string_view text) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  const auto escape_unit = [&](std::uint32_t unit) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 15];
  };
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = base::utf8::next_char(text, at);
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 32 && c <= 126) {
      out += static_cast<char>(c);
    } else if (c > 0xFFFF) {
      // Four hexadecimal digits end at FFFF, so larger characters need a surrogate pair. For
      // U+1F600 the offset is F600; its upper bits give D83D and its lower ten bits DE00, the
      // reverse of the sum in parse_string.
      escape_unit(0xD800 + ((c - 0x10000) >> 10));
      escape_unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      escape_unit(c);
    }
  }
  out += '"';
  return out;
}

}  // namespace vl::forms::af
