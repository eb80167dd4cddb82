#include "content/operation_reader.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <limits>
#include <utility>

#include "content/content.hpp"
#include "content/limits.hpp"
#include "content/operation_list.hpp"
#include "content/operators.hpp"
#include "filters/byte_classes.hpp"
#include "filters/token_scan.hpp"

namespace vl::content {

namespace {

enum : std::uint8_t { kRegular = 0, kSpace = 1, kDelimiter = 2 };

constexpr std::array<std::uint8_t, 256> kClasses = [] {
  std::array<std::uint8_t, 256> t{};
  for (int b = 0; b < 256; ++b) {
    const auto c = static_cast<std::uint8_t>(b);
    t[static_cast<std::size_t>(b)] = filters::is_whitespace(c)  ? kSpace
                                     : filters::is_delimiter(c) ? kDelimiter
                                                                : kRegular;
  }
  return t;
}();

bool regular(std::uint8_t b) { return kClasses[b] == kRegular; }
bool digit(std::uint8_t b) { return b >= '0' && b <= '9'; }

// Past white space and comments from at, as the object parser skips them.
[[gnu::always_inline]] inline std::size_t skip_space(base::ByteSpan d, std::size_t at) {
  return filters::skip_space_and_comments(d.data(), d.size(), at);
}

// Whether "G R" follows at: the object parser then reads the integer before
// it as a reference. Mostly answered inline from the next two bytes (no
// space, or one space and no digit); the rest out of line.
[[gnu::noinline]] bool reference_follows_slow(base::ByteSpan d, std::size_t at) {
  const std::size_t n = d.size();
  std::size_t g = skip_space(d, at);
  const std::size_t g_start = g;
  while (g < n && digit(d[g])) ++g;
  if (g == g_start || (g < n && regular(d[g]))) return false;
  const std::size_t r = skip_space(d, g);
  return r < n && d[r] == 'R' && (r + 1 == n || !regular(d[r + 1]));
}

[[gnu::always_inline]] inline bool reference_follows(base::ByteSpan d, std::size_t at) {
  const auto may_skip = [](std::uint8_t b) { return kClasses[b] == kSpace || b == '%'; };
  if (at < d.size() && !may_skip(d[at])) return false;
  if (at + 1 < d.size() && !may_skip(d[at + 1]) && !digit(d[at + 1])) return false;
  return reference_follows_slow(d, at);
}

// Powers of ten that doubles hold exactly.
constexpr std::array<double, 23> kPowersOfTen = [] {
  std::array<double, 23> t{};
  double v = 1;
  for (double& p : t) {
    p = v;
    v *= 10;
  }
  return t;
}();

// What the fast operand reads answer when the object parser must read the
// operand: never a valid end, which lies past the operand's first byte.
constexpr std::size_t kLeftToParser = 0;

bool starts_operand(std::uint8_t c) {
  return c == '(' || c == '+' || c == '-' || c == '.' || c == '/' || c == '<' || c == '[' || (c >= '0' && c <= '9');
}

std::size_t retry_budget(std::size_t size) {
  constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
  if (size > (kMax - kRetryScanSlack) / kRetryScanPerByte) return kMax;
  return size * kRetryScanPerByte + kRetryScanSlack;
}

}  // namespace

template <bool kBuild>
std::size_t OperationReader::simple_operand(std::size_t p) {
  // Plain numbers, names without escapes and literal strings without
  // escapes, nesting or carriage returns, read here in one pass with the
  // object parser's results; anything else (and anything unusual about
  // these) is left to the parser.
  const base::ByteSpan d = data_;
  const std::size_t n = d.size();
  if (d[p] == '(') {
    for (std::size_t e = p + 1; e < n; ++e) {
      const std::uint8_t b = d[e];
      if (b == ')') {
        if constexpr (kBuild) operands_.emplace_back(cos::PdfString::literal(d.subspan(p + 1, e - p - 1)));
        if constexpr (!kBuild) kind_ = cos::Object::Kind::String;
        return e + 1;
      }
      if (b == '\\' || b == '(' || b == '\r') return kLeftToParser;
    }
    return kLeftToParser;
  }
  if (d[p] == '<') {
    if (p + 1 < n && d[p + 1] == '<') return dictionary_operand<kBuild>(p);
    // A hex string of digits only (an odd count ends in a 0 nibble).
    std::size_t e = p + 1;
    while (e < n && filters::hex_value(d[e])) ++e;
    if (e >= n || d[e] != '>') return kLeftToParser;
    if constexpr (kBuild) {
      base::ByteVec bytes((e - p) / 2);
      for (std::size_t k = p + 1, j = 0; k < e; k += 2, ++j) {
        const std::uint8_t high = *filters::hex_value(d[k]);
        const std::uint8_t low = k + 1 < e ? *filters::hex_value(d[k + 1]) : 0;
        bytes[j] = static_cast<std::uint8_t>(high << 4 | low);
      }
      operands_.emplace_back(cos::PdfString{std::move(bytes), true});
    }
    if constexpr (!kBuild) kind_ = cos::Object::Kind::String;
    return e + 1;
  }
  if (d[p] == '/') {
    std::size_t e = p + 1;
    while (e < n && regular(d[e])) {
      if (d[e] == '#') return kLeftToParser;
      ++e;
    }
    if constexpr (kBuild) operands_.push_back(cos::Object::name(d.subspan(p + 1, e - p - 1)));
    if constexpr (!kBuild) kind_ = cos::Object::Kind::Name;
    return e;
  }
  std::size_t i = p;
  const bool negative = d[i] == '-';
  if (negative) ++i;
  // All digits as one integer (exact while there are at most 18).
  std::uint64_t value = 0;
  const std::size_t whole_start = i;
  while (i < n && digit(d[i])) value = value * 10 + (d[i++] - '0');
  const std::size_t whole_digits = i - whole_start;
  std::size_t fraction_digits = 0;
  const bool point = i < n && d[i] == '.';
  if (point) {
    const std::size_t fraction_start = ++i;
    while (i < n && digit(d[i])) value = value * 10 + (d[i++] - '0');
    fraction_digits = i - fraction_start;
  }
  if (whole_digits + fraction_digits == 0 || (i < n && regular(d[i]))) return kLeftToParser;
  if (point) {
    if constexpr (!kBuild) kind_ = cos::Object::Kind::Real;
    // Up to 15 digits the integer and the power of ten are exact doubles and
    // their quotient is the correctly rounded value, as the parser's.
    if (whole_digits + fraction_digits <= 15) {
      if constexpr (kBuild) {
        const double real = static_cast<double>(value) / kPowersOfTen[fraction_digits];
        operands_.emplace_back(negative ? -real : real);
      }
      return i;
    }
    double real = 0;
    const auto [end, ec] =
        std::from_chars(reinterpret_cast<const char*>(d.data() + p), reinterpret_cast<const char*>(d.data() + i), real);
    if (ec != std::errc() || end != reinterpret_cast<const char*>(d.data() + i)) return kLeftToParser;
    if constexpr (kBuild) operands_.emplace_back(real);
    return i;
  }
  if (whole_digits > 18) return kLeftToParser;
  const auto integer = static_cast<std::int64_t>(value);
  if (integer >= 0 && reference_follows(d, i)) return kLeftToParser;  // -0 counts as 0, as for the parser
  if constexpr (kBuild) operands_.emplace_back(negative ? -integer : integer);
  if constexpr (!kBuild) kind_ = cos::Object::Kind::Integer;
  return i;
}

template <bool kBuild>
std::size_t OperationReader::dictionary_operand(std::size_t p) {
  // << /Key value ... >> with plain keys and values of the kinds above
  // (marked-content properties such as << /MCID 3 >>).
  const base::ByteSpan d = data_;
  const std::size_t n = d.size();
  const auto at_end = [&](std::size_t at) { return at + 1 < n && d[at] == '>' && d[at + 1] == '>'; };
  cos::Dictionary dict;
  std::size_t at = p + 2;
  while (true) {
    at = skip_space(d, at);
    if (at_end(at)) break;
    if (at >= n || d[at] != '/') return kLeftToParser;
    std::size_t key_end = at + 1;
    while (key_end < n && regular(d[key_end])) {
      if (d[key_end] == '#') return kLeftToParser;
      ++key_end;
    }
    const base::ByteSpan key = d.subspan(at + 1, key_end - at - 1);
    at = skip_space(d, key_end);
    if (at_end(at)) {
      if constexpr (kBuild) dict.set(key, cos::Object());
      continue;
    }
    if (at >= n || !(starts_operand(d[at]) && d[at] != '[') || (d[at] == '<' && at + 1 < n && d[at + 1] == '<')) {
      return kLeftToParser;
    }
    const std::size_t value_end = simple_operand<kBuild>(at);
    if (value_end == kLeftToParser) return kLeftToParser;
    if constexpr (kBuild) {
      dict.set(key, std::move(operands_.back()));
      operands_.pop_back();
    }
    at = value_end;
  }
  if constexpr (kBuild) operands_.emplace_back(std::move(dict));
  if constexpr (!kBuild) kind_ = cos::Object::Kind::Dictionary;
  return at + 2;
}

template <bool kBuild>
std::size_t OperationReader::array_operand(std::size_t p) {
  // [ value ... ] with values of the plain kinds above, read onto the end of
  // the operands and moved into one array operand at the close.
  const base::ByteSpan d = data_;
  const std::size_t n = d.size();
  const std::size_t first = operands_.size();
  const auto give_up = [&] {
    if constexpr (kBuild) operands_.resize(first);
    return kLeftToParser;
  };
  std::size_t at = p + 1;
  while (true) {
    at = skip_space(d, at);
    if (at >= n) return give_up();
    const std::uint8_t c = d[at];
    if (c == ']') break;
    if (!starts_operand(c) || c == '[' || (c == '<' && at + 1 < n && d[at + 1] == '<')) return give_up();
    const std::size_t end = simple_operand<kBuild>(at);
    if (end == kLeftToParser) return give_up();
    at = end;
  }
  if constexpr (kBuild) {
    cos::Object::Array items(std::make_move_iterator(operands_.begin() + static_cast<std::ptrdiff_t>(first)),
                             std::make_move_iterator(operands_.end()));
    operands_.resize(first);
    operands_.emplace_back(std::move(items));
  }
  if constexpr (!kBuild) kind_ = cos::Object::Kind::Array;
  return at + 1;
}

template <bool kBuild>
[[gnu::always_inline]] inline std::size_t OperationReader::operand(std::size_t p, std::uint8_t c) {
  // Inside bytes a failed read scanned, arrays are the parser's: it sees
  // them through the window below.
  const bool array_here = c == '[';
  const std::size_t end = !array_here       ? simple_operand<kBuild>(p)
                          : p < failed_end_ ? kLeftToParser
                                            : array_operand<kBuild>(p);
  if (end != kLeftToParser) return end;
  return parsed_operand<kBuild>(p, c);
}

template <bool kBuild>
[[gnu::noinline]] std::size_t OperationReader::parsed_operand(std::size_t p, std::uint8_t c) {
  // Inside bytes a failed read scanned, the read sees a window: an
  // operand running to its end is not known to be whole, so it fails.
  // An unterminated string ends the input either way, so strings are
  // read whole.
  const base::ByteSpan d = data_;
  const std::size_t size = d.size();
  std::optional<cos::ObjectParser> window;
  std::size_t window_end = size;
  if (p < failed_end_ && c != '(') {
    window_end = std::min(size, p + kRetryScanWindow);
    window.emplace(d.first(window_end), p);
  }
  cos::ObjectParser& parser = window ? *window : parser_;
  parser.set_pos(p);
  auto read = parser.parse_object();
  if (read && (parser.pos() < window_end || window_end == size)) {
    if constexpr (!kBuild) kind_ = read->kind();
    if constexpr (kBuild) operands_.push_back(std::move(read).value());
    return parser.pos();
  }
  failed_reach_ = parser.pos();
  return kLeftToParser;
}

cos::Object OperationReader::read_operand(base::ByteSpan data, std::size_t start, std::size_t end) {
  // Over the bytes up to the operand's end only: what follows it (such as
  // "0 R" after an integer) must not change how it reads.
  const base::ByteSpan bytes = data.first(end);
  const std::uint8_t c = bytes[start];
  if (!starts_operand(c)) {  // null, true or false
    return c == 'n' ? cos::Object() : cos::Object(c == 't');
  }
  OperationReader reader(bytes);
  if (reader.operand<true>(start, c) == kLeftToParser) return cos::Object();
  return std::move(reader.operands_.back());
}

OperationReader::OperationReader(base::ByteSpan data)
    : data_(data), parser_(data), budget_(retry_budget(data.size())) {}

bool OperationReader::next() { return advance<true>(); }

template <bool kBuild>
bool OperationReader::advance() {
  if (finished_) return false;
  // Operands of the previous operation are spent.
  // Located operands count from where the previous operation ended.
  const std::size_t anchor = pos_;
  if constexpr (kBuild) {
    operands_.clear();
  } else {
    list_first_ = list_->operands_.size();
  }
  first_operand_.reset();
  inline_image_.reset();
  const base::ByteSpan d = data_;
  const std::size_t size = d.size();
  // Drops the operands read since the last operation; how many there were.
  const auto discard_operands = [&] {
    if constexpr (kBuild) {
      const std::size_t count = operands_.size();
      operands_.clear();
      return count;
    } else {
      const std::size_t count = list_->operands_.size() - list_first_;
      list_->operands_.resize(list_first_);
      return count;
    }
  };

  while (true) {
    const std::size_t p = skip_space(d, pos_);
    if (p >= size) {
      pos_ = size;
      break;
    }
    const std::uint8_t c = d[p];

    // A run of regular bytes that does not start a number is a keyword;
    // null, true and false are operands too.
    std::size_t keyword_end = p;
    bool operand_here = starts_operand(c);
    if (!operand_here && kClasses[c] == kRegular) {
      while (keyword_end < size && regular(d[keyword_end])) ++keyword_end;
      const std::string_view word = base::as_chars(d.subspan(p, keyword_end - p));
      if ((c == 'n' || c == 't' || c == 'f') && (word == "null" || word == "true" || word == "false")) {
        if constexpr (kBuild) {
          operands_.emplace_back(word == "null" ? cos::Object() : cos::Object(word == "true"));
        } else {
          list_->add_operand(anchor, p, keyword_end,
                             word == "null" ? cos::Object::Kind::Null : cos::Object::Kind::Boolean);
        }
        if (!first_operand_) first_operand_ = p;
        pos_ = keyword_end;
        continue;
      }
    }

    if (operand_here) {
      const std::size_t end = operand<kBuild>(p, c);
      if (end != kLeftToParser) {
        if constexpr (!kBuild) list_->add_operand(anchor, p, end, kind_);
        if (!first_operand_) first_operand_ = p;
        pos_ = end;
        continue;
      }
      if (c == '(') {  // an unterminated literal string runs to the end
        dropped_ += size - p;
        unread_from_ = p;
        pos_ = size;
        break;
      }
      // Resume inside the broken construct, so that the numbers of an
      // unterminated array still become operands. Once the failed reads
      // have scanned their budget, resume where the read stopped instead.
      const std::size_t reached = std::max(failed_reach_, p + 1);
      failed_end_ = std::max(failed_end_, reached);
      failed_scan_ += reached - p;
      const std::size_t resume = failed_scan_ <= budget_ ? p + 1 : reached;
      dropped_ += resume - p;
      pos_ = resume;
      continue;
    }

    if (keyword_end == p) {  // a delimiter, in practice ) > ] { or }
      pos_ = p + 1;
      ++dropped_;
      continue;
    }

    keyword_ = base::as_chars(d.subspan(p, keyword_end - p));
    start_ = first_operand_.value_or(p);
    if (c == op::kBeginInlineImage[0] && keyword_ == op::kBeginInlineImage) {
      auto [image, end, unterminated] = parse_inline_image(d, keyword_end);
      if (unterminated) unread_from_ = p;
      inline_image_ = std::move(image);
      discard_operands();  // operands before BI are discarded uncounted
      end_ = end;
    } else {
      end_ = keyword_end;
    }
    pos_ = end_;
    return true;
  }
  dropped_ += discard_operands();
  finished_ = true;
  return false;
}

template bool OperationReader::advance<false>();

}  // namespace vl::content
