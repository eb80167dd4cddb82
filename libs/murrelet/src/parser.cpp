/*
 * Reads the object syntax by recursive descent over one cursor. The first byte picks the rule for
 * a direct object; arrays and dictionaries read their children through the depth-checked rule,
 * which spends one unit of budget per level. Items and entries of open containers share two
 * scratch stacks, from which each container takes its own part when it closes. An indirect object
 * adds the id header, and a dictionary there may go on into stream data, whose end comes from
 * Length or, failing that, from a search for the closing keywords.
 */
#include "parser.hpp"

#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>

#include "base/log.hpp"
#include "filters/byte_classes.hpp"
#include "filters/find_keyword.hpp"
#include "murrelet/limits.hpp"

namespace vl::murrelet::parser {

namespace {

using filters::hex_value;
using filters::is_regular;
using filters::is_whitespace;

// First room of the scratch stacks of a parse: most objects' dictionaries
// and arrays fit, so that the stacks grow once per object at most, and
// both stacks stay small enough for the allocator's per-thread cache
// (sixteen entries are not: they made one thread 15 % slower).
constexpr std::size_t kScratchEntries = 8;

bool is_digit(std::uint8_t b) { return b >= '0' && b <= '9'; }

// Restores the cursor when a rule does not yield a value.
Outcome restore_unless_value(Grammar& g, std::size_t start, Outcome r) {
  if (r != Outcome::Value) g.seek(start);
  return r;
}

}  // namespace

void Grammar::space() {
  while (pos_ < in_.size()) {
    std::uint8_t b = in_[pos_];
    if (is_whitespace(b)) {
      ++pos_;
      continue;
    }
    if (b != '%') return;
    // A comment needs its end of line; a trailing '%' line is no comment.
    std::size_t p = pos_ + 1;
    while (p < in_.size() && in_[p] != '\r' && in_[p] != '\n') ++p;
    if (p >= in_.size()) return;
    pos_ = p;
    end_of_line();
  }
}

bool Grammar::tag(std::string_view text) {
  // The first test keeps the unsigned subtraction from wrapping when seek has put the cursor past
  // the end.
  if (pos_ > in_.size() || in_.size() - pos_ < text.size()) return false;
  if (base::as_chars(in_.subspan(pos_, text.size())) != text) return false;
  pos_ += text.size();
  return true;
}

// CR LF has to be tried before CR, or its LF would be left behind as a second end of line.
bool Grammar::end_of_line() { return tag("\r\n") || tag("\n") || tag("\r"); }

std::optional<std::uint64_t> Grammar::unsigned_number(std::uint64_t max) {
  std::size_t p = pos_;
  std::uint64_t v = 0;
  bool overflow = false;
  while (p < in_.size() && is_digit(in_[p])) {
    unsigned d = in_[p] - '0';
    // Tests v * 10 + d > max without computing it, and needs max to be at least 9. For max 65535
    // and input 65536, v is 6553 and d is 6: (65535 - 6) / 10 is 6552, so it overflows, while a
    // last digit 5 gives 6553 and passes.
    if (v > (max - d) / 10) overflow = true;
    if (!overflow) v = v * 10 + d;
    ++p;
  }
  if (p == pos_ || overflow) return std::nullopt;
  pos_ = p;
  return v;
}

// A number outside the 64-bit range is a mismatch, and the cursor moves only once the value is
// known to fit.
Outcome Grammar::integer(Object& out) {
  std::size_t p = pos_;
  bool negative = false;
  if (p < in_.size() && (in_[p] == '+' || in_[p] == '-')) negative = in_[p++] == '-';
  std::size_t digits = p;
  while (p < in_.size() && is_digit(in_[p])) ++p;
  if (p == digits) return Outcome::Mismatch;
  // Accumulate negatively so that the most negative value fits.
  std::int64_t v = 0;
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  for (std::size_t i = digits; i < p; ++i) {
    int d = in_[i] - '0';
    // The division rounds toward zero, which makes this exact: it holds just when v * 10 - d would
    // fall below the minimum.
    if (v < (kMin + d) / 10) return Outcome::Mismatch;
    // The digits 42 take v through -4 to -42; the sign is turned at the end unless a minus was
    // read.
    v = v * 10 - d;
  }
  if (!negative) {
    // The minimum has no positive counterpart, so negating it would overflow.
    if (v == kMin) return Outcome::Mismatch;
    v = -v;
  }
  out = Object::integer(v);
  pos_ = p;
  return Outcome::Value;
}

Outcome Grammar::real(Object& out) {
  std::size_t p = pos_;
  bool negative = false;
  if (p < in_.size() && (in_[p] == '+' || in_[p] == '-')) negative = in_[p++] == '-';
  std::size_t int_start = p;
  while (p < in_.size() && is_digit(in_[p])) ++p;
  std::size_t int_end = p;
  // Without a point this is no real, and direct_object goes on to the integer rule from the same
  // position.
  if (p >= in_.size() || in_[p] != '.') return Outcome::Mismatch;
  ++p;
  std::size_t frac_start = p;
  while (p < in_.size() && is_digit(in_[p])) ++p;
  if (int_end == int_start && p == frac_start) return Outcome::Mismatch;
  // The number is rebuilt in a form from_chars accepts, without a plus sign and with digits on
  // both sides of the point: "+.5" becomes "0.5" and "-3." becomes "-3.0".
  std::string text = negative ? "-" : "";
  text.append(int_end == int_start ? "0" : base::as_chars(in_.subspan(int_start, int_end - int_start)));
  text += '.';
  text.append(p == frac_start ? "0" : base::as_chars(in_.subspan(frac_start, p - frac_start)));
  float value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (ec == std::errc::result_out_of_range) {
    // The error code is the same for too large and too small. A nonzero digit before the point
    // means too large and gives infinity; otherwise the value is so near zero that it becomes
    // zero. The sign is kept in both cases.
    bool large = false;
    for (std::size_t i = int_start; i < int_end; ++i) large = large || in_[i] != '0';
    value = large ? std::numeric_limits<float>::infinity() : 0.0f;
    if (negative) value = -value;
  } else if (ec != std::errc()) {
    return Outcome::Mismatch;
  }
  out = Object::real(value);
  pos_ = p;
  return Outcome::Value;
}

// Once the slash is there a name always results, even an empty one. A '#' without two hex digits
// after it ends the name and stays unread: "/A#20B" gives the three bytes "A B", while "/A#G"
// gives "A" with the cursor on '#'.
Outcome Grammar::name(base::ByteVec& out) {
  if (pos_ >= in_.size() || in_[pos_] != '/') return Outcome::Mismatch;
  std::size_t p = pos_ + 1;
  out.clear();
  // Room for the whole name at once: escapes only shorten it.
  std::size_t extent = p;
  while (extent < in_.size() && (is_regular(in_[extent]) || in_[extent] == '#')) ++extent;
  out.reserve(extent - p);
  while (p < in_.size()) {
    std::uint8_t b = in_[p];
    if (b == '#') {
      if (p + 2 >= in_.size()) break;
      const auto hi = hex_value(in_[p + 1]);
      const auto lo = hex_value(in_[p + 2]);
      if (!hi || !lo) break;
      out.push_back(static_cast<std::uint8_t>(*hi << 4 | *lo));
      p += 3;
    } else if (is_regular(b)) {
      out.push_back(b);
      ++p;
    } else {
      break;
    }
  }
  pos_ = p;
  return Outcome::Value;
}

// Reads up to the closing parenthesis and leaves it for the caller to step over. On a mismatch the
// cursor stays wherever reading stopped, so literal_string has to restore it.
Outcome Grammar::literal_body(base::ByteVec& out, int paren_budget) {
  while (pos_ < in_.size()) {
    std::uint8_t b = in_[pos_];
    if (b == ')') return Outcome::Value;
    if (b == '\r' || b == '\n') {
      std::size_t start = pos_;
      end_of_line();
      // The end of line is copied as it stands: CR LF stays two bytes.
      out.insert(out.end(), in_.begin() + static_cast<std::ptrdiff_t>(start),
                 in_.begin() + static_cast<std::ptrdiff_t>(pos_));
      continue;
    }
    if (b == '(') {
      // Each open parenthesis costs one unit, which bounds the recursion on deeply nested input.
      if (paren_budget == 0) return Outcome::Mismatch;
      ++pos_;
      out.push_back('(');
      if (literal_body(out, paren_budget - 1) != Outcome::Value) return Outcome::Mismatch;
      ++pos_;  // the ')' that literal_body stopped at
      out.push_back(')');
      continue;
    }
    if (b == '\\') {
      ++pos_;
      if (pos_ >= in_.size()) return Outcome::Mismatch;
      std::uint8_t e = in_[pos_];
      if (e >= '0' && e <= '7') {
        unsigned v = 0;
        // At most three octal digits belong to one escape: \0053 is the byte 5 followed by the
        // character '3'.
        for (int i = 0; i < 3 && pos_ < in_.size() && in_[pos_] >= '0' && in_[pos_] <= '7'; ++i) {
          v = v * 8 + (in_[pos_++] - '0');
        }
        // Three digits can exceed a byte; the high bits are dropped, so \777 (511) becomes 255.
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
      } else if (end_of_line()) {
        // A line continuation adds nothing.
      } else {
        switch (e) {
          case 'n': out.push_back('\n'); break;
          case 'r': out.push_back('\r'); break;
          case 't': out.push_back('\t'); break;
          case 'b': out.push_back(0x08); break;
          case 'f': out.push_back(0x0C); break;
          // Any other escaped byte stands for itself. This is how "\(" and "\)" enter a string
          // without counting as nesting.
          default: out.push_back(e); break;
        }
        ++pos_;
      }
      continue;
    }
    out.push_back(b);
    ++pos_;
  }
  return Outcome::Mismatch;
}

Outcome Grammar::literal_string(Object& out) {
  std::size_t start = pos_;
  if (!tag("(")) return Outcome::Mismatch;
  base::ByteVec bytes;
  if (literal_body(bytes, kMaxStringParens) != Outcome::Value)
    return restore_unless_value(*this, start, Outcome::Mismatch);
  ++pos_;
  out = Object::string(std::move(bytes), StringFormat::Literal);
  return Outcome::Value;
}

// Works on a local position, so a mismatch leaves the cursor alone. direct_object relies on that
// when it tries a dictionary next.
Outcome Grammar::hex_string(Object& out) {
  if (pos_ >= in_.size() || in_[pos_] != '<') return Outcome::Mismatch;
  std::size_t p = pos_ + 1;
  base::ByteVec bytes;
  int high = -1;
  for (;; ++p) {
    if (p >= in_.size()) return Outcome::Mismatch;
    std::uint8_t b = in_[p];
    if (b == '>') break;
    if (is_whitespace(b)) continue;
    const auto v = hex_value(b);
    if (!v) return Outcome::Mismatch;
    if (high < 0) {
      high = *v;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(high << 4 | *v));
      high = -1;
    }
  }
  // An odd last digit is taken as the high half of a byte: <ABC> gives AB C0.
  if (high >= 0) bytes.push_back(static_cast<std::uint8_t>(high << 4));
  pos_ = p + 1;
  out = Object::string(std::move(bytes), StringFormat::Hexadecimal);
  return Outcome::Value;
}

// White space after the generation is consumed too, so callers can test for "R" or "obj" straight
// away.
Outcome Grammar::object_id(ObjectId& out) {
  std::size_t start = pos_;
  auto number = unsigned_number(std::numeric_limits<std::uint32_t>::max());
  if (!number) return Outcome::Mismatch;
  space();
  auto generation = unsigned_number(std::numeric_limits<std::uint16_t>::max());
  if (!generation) return restore_unless_value(*this, start, Outcome::Mismatch);
  space();
  out = ObjectId{static_cast<std::uint32_t>(*number), static_cast<std::uint16_t>(*generation)};
  return Outcome::Value;
}

Outcome Grammar::reference(Object& out) {
  std::size_t start = pos_;
  ObjectId id;
  if (object_id(id) != Outcome::Value) return Outcome::Mismatch;
  // Two plain integers look like a reference up to here. In [1 0 5] the cursor goes back, and 1 is
  // then read as a number.
  if (!tag("R")) return restore_unless_value(*this, start, Outcome::Mismatch);
  out = Object::reference(id);
  return Outcome::Value;
}

Outcome Grammar::array(Object& out, int child_budget) {
  std::size_t start = pos_;
  if (!tag("[")) return Outcome::Mismatch;
  space();
  // Like dictionary: items gather in items_ and the array is built at its
  // full size.
  const std::size_t first = items_.size();
  if (items_.capacity() == 0) items_.reserve(kScratchEntries);
  // Runs on every way out, failures included, and cuts the stack back to where this array began.
  // It holds an index, not an iterator, because nested arrays may make the vector reallocate.
  struct Unwind {
    std::vector<Object>& items;
    std::size_t first;
    ~Unwind() { items.erase(items.begin() + static_cast<std::ptrdiff_t>(first), items.end()); }
  } unwind{items_, first};
  for (;;) {
    std::size_t before = pos_;
    Object item;
    Outcome r = checked_object(item, child_budget);
    if (r == Outcome::Failure) return r;
    if (r == Outcome::Mismatch) {
      pos_ = before;
      break;
    }
    // Pushed only after nested arrays have taken their items off, so everything from `first` on
    // belongs to this array. In [1 [2 3] 4] the inner array begins at index 1, takes 2 and 3, and
    // then goes in itself at index 1.
    items_.push_back(std::move(item));
    space();
  }
  // A mismatch on an item only ends the list; whether the array is well formed is decided here.
  if (!tag("]")) return restore_unless_value(*this, start, Outcome::Mismatch);
  out = Object::array(Object::Array(std::make_move_iterator(items_.begin() + static_cast<std::ptrdiff_t>(first)),
                                    std::make_move_iterator(items_.end())));
  return Outcome::Value;
}

Outcome Grammar::dictionary(Dictionary& out, int child_budget) {
  std::size_t start = pos_;
  if (!tag("<<")) return Outcome::Mismatch;
  space();
  // This dictionary's entries follow `first` in entries_; nested ones are
  // read past them and taken off again before this one goes on.
  const std::size_t first = entries_.size();
  if (entries_.capacity() == 0) entries_.reserve(kScratchEntries);
  struct Unwind {
    std::vector<Dictionary::Entry>& entries;
    std::size_t first;
    ~Unwind() { entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(first), entries.end()); }
  } unwind{entries_, first};
  for (;;) {
    std::size_t before = pos_;
    // Anything that is not a name ends the entries, as the closing ">>" normally does.
    if (name(key_) != Outcome::Value) break;
    // Taken out of key_ before the value, whose dictionaries reuse it.
    std::string key(base::as_chars(key_));
    space();
    Object value;
    Outcome r = checked_object(value, child_budget);
    if (r == Outcome::Failure) return r;
    if (r == Outcome::Mismatch) {
      // The cursor returns to the key, where ">>" cannot match, so a key without a readable value
      // makes the whole dictionary a mismatch.
      pos_ = before;
      break;
    }
    space();
    entries_.push_back(Dictionary::Entry{std::move(key), std::move(value)});
  }
  if (!tag(">>")) return restore_unless_value(*this, start, Outcome::Mismatch);
  Dictionary dict;
  dict.reserve(entries_.size() - first);
  // Entries are set in input order, and their values are moved out before the unwinding erases
  // them.
  for (std::size_t i = first; i < entries_.size(); ++i) dict.set(entries_[i].key, std::move(entries_[i].value));
  out = std::move(dict);
  return Outcome::Value;
}

Outcome Grammar::direct_object(Object& out, int child_budget) {
  if (pos_ >= in_.size()) return Outcome::Mismatch;
  const std::uint8_t b = in_[pos_];
  switch (b) {
    case 'n':
      if (!tag("null")) return Outcome::Mismatch;
      out = Object::null();
      return Outcome::Value;
    case 't':
    case 'f':
      if (tag("true")) {
        out = Object::boolean(true);
        return Outcome::Value;
      }
      if (tag("false")) {
        out = Object::boolean(false);
        return Outcome::Value;
      }
      return Outcome::Mismatch;
    case '/': {
      base::ByteVec bytes;
      // The result needs no check: the slash just seen is all that name requires to yield a value.
      name(bytes);
      out = Object::name(std::move(bytes));
      return Outcome::Value;
    }
    case '(': return literal_string(out);
    case '<': {
      // Trying the hex string first is cheap for a dictionary, because the second '<' is no hex
      // digit and stops it at once.
      if (hex_string(out) == Outcome::Value) return Outcome::Value;
      Dictionary dict;
      Outcome r = dictionary(dict, child_budget);
      if (r == Outcome::Value) out = Object::dictionary(std::move(dict));
      return r;
    }
    case '[': return array(out, child_budget);
    default: break;
  }
  // The order matters: "12 0 R" would otherwise be read as 12, and "1.5" as the integer 1. Each
  // rule that does not match leaves the cursor where it was.
  if (is_digit(b) && reference(out) == Outcome::Value) return Outcome::Value;
  if (real(out) == Outcome::Value) return Outcome::Value;
  return integer(out);
}

// Every level of nesting passes through here, so the budget bounds the recursion. With budget 1 a
// number is still read, while an array fails as soon as it asks for its first item. Failure rather
// than Mismatch stops the enclosing rules from trying alternatives.
Outcome Grammar::checked_object(Object& out, int budget) {
  if (budget <= 0) return Outcome::Failure;
  return direct_object(out, budget - 1);
}

namespace {

constexpr std::string_view kEndstream = "endstream";

// Answers `to` when nothing is found. The view is cut at `to`, so a match has to lie wholly before
// it.
std::size_t find_text(base::ByteSpan hay, std::size_t from, std::size_t to, std::string_view needle) {
  std::string_view h = base::as_chars(hay.first(to));
  std::size_t at = h.find(needle, from);
  return at == std::string_view::npos ? to : at;
}

// The stream content ends at the one "endstream" in [start, region_end)
// that stands on its own line and is followed by "endobj" and then white
// space or the region end. Yields the content end (before its end of line)
// and the position after "endstream"; nothing when none or several qualify.
std::optional<std::pair<std::size_t, std::size_t>> unambiguous_boundary(base::ByteSpan in, std::size_t start,
                                                                        std::size_t region_end) {
  std::optional<std::pair<std::size_t, std::size_t>> found;
  std::size_t at = start;
  while ((at = find_text(in, at, region_end, kEndstream)) < region_end) {
    std::size_t here = at;
    // The search resumes one byte further on, whether or not this candidate qualifies.
    at += 1;
    std::size_t eol;
    // CR LF is tested first so that neither byte counts as content. With content from 100 and
    // "abc", CR LF, "endstream", the keyword is at 105 and the result is (103, 114).
    if (here >= start + 2 && in[here - 2] == '\r' && in[here - 1] == '\n') {
      eol = here - 2;
    } else if (here >= start + 1 && (in[here - 1] == '\n' || in[here - 1] == '\r')) {
      eol = here - 1;
    } else {
      continue;
    }
    std::size_t p = here + kEndstream.size();
    while (p < region_end && is_whitespace(in[p])) ++p;
    if (region_end - p < 6 || base::as_chars(in.subspan(p, 6)) != "endobj") continue;
    p += 6;
    if (p < region_end && !is_whitespace(in[p])) continue;
    // A second candidate makes the end ambiguous, and guessing could cut the data short.
    if (found) return std::nullopt;
    found = std::make_pair(eol, here + kEndstream.size());
  }
  return found;
}

// A Length that is absent, of another type or not resolvable gives none, which the caller treats
// differently from a wrong number.
std::optional<std::int64_t> stream_length(const Dictionary& dict, const StreamContext& ctx) {
  const Object* length = dict.find("Length");
  if (!length) return std::nullopt;
  if (const auto* v = length->get_if<std::int64_t>()) return *v;
  const auto* id = length->get_if<ObjectId>();
  if (!id || !ctx.length) return std::nullopt;
  return ctx.length(*id);
}

// The body of an indirect object: a stream, else a direct object.
Outcome object_with_stream(Grammar& g, Object& out, const StreamContext& ctx) {
  const std::size_t start = g.pos();
  Dictionary dict;
  Outcome r = g.dictionary(dict, kMaxObjectNesting - 1);
  if (r == Outcome::Failure) return r;
  if (r == Outcome::Mismatch) {
    g.seek(start);
    return g.direct_object(out, kMaxObjectNesting);
  }
  // A dictionary that the stream rule read is what the direct rule would
  // read as well (it has one level more to spare), so it is kept when no
  // stream follows.
  const std::size_t after_dict = g.pos();
  g.space();
  bool is_stream = g.tag("stream");
  // Blanks may stand between the keyword and its end of line, but without that end of line the
  // object is just the dictionary.
  if (is_stream) {
    while (!g.at_end() && (g.input()[g.pos()] == ' ' || g.input()[g.pos()] == '\t')) g.seek(g.pos() + 1);
    is_stream = g.end_of_line();
  }
  if (!is_stream) {
    g.seek(after_dict);
    out = Object::dictionary(std::move(dict));
    return Outcome::Value;
  }
  const base::ByteSpan in = g.input();
  const std::size_t content_start = g.pos();
  std::optional<std::int64_t> length = stream_length(dict, ctx);
  // With no length known, the stream records where its data begins and no content is copied. The
  // cursor stays at that position.
  if (!length) {
    out = Object::stream(Stream::with_position(std::move(dict), content_start));
    return Outcome::Value;
  }
  if (*length < 0 || static_cast<std::uint64_t>(*length) > std::numeric_limits<std::size_t>::max()) {
    return Outcome::Failure;
  }
  const auto len = static_cast<std::size_t>(*length);
  // Comparing against the bytes left avoids the overflow that content_start + len could have with
  // a huge Length.
  if (in.size() - content_start >= len) {
    g.seek(content_start + len);
    // The end of line before the keyword is optional, so its result is ignored.
    g.end_of_line();
    // Length is accepted only if the keyword follows the data it measures; otherwise the end is
    // searched for below.
    if (g.tag(kEndstream)) {
      base::ByteVec content(in.begin() + static_cast<std::ptrdiff_t>(content_start),
                            in.begin() + static_cast<std::ptrdiff_t>(content_start + len));
      out = Object::stream(Stream(std::move(dict), std::move(content)));
      return Outcome::Value;
    }
  }
  if (!ctx.allow_recovery) return Outcome::Failure;
  std::size_t region_end = in.size();
  // The search stops where the next object begins, so that its keywords are not taken for this
  // stream's.
  if (ctx.end_boundary && *ctx.end_boundary < region_end) region_end = *ctx.end_boundary;
  if (region_end < content_start) return Outcome::Failure;
  auto boundary = unambiguous_boundary(in, content_start, region_end);
  // Where endobj comes before any endstream, the endstream is damaged or
  // missing: the data ends where the object does, every byte before endobj
  // kept (as qpdf and the file layer read it).
  const std::size_t first_endstream = find_text(in, content_start, region_end, kEndstream);
  // Searching only up to the first "endstream" makes any hit an endobj that comes before it; no
  // hit gives first_endstream itself.
  const std::size_t endobj = filters::find_keyword(in, content_start, first_endstream, "endobj");
  // Both positions are the same, so the cursor is left before "endobj" for indirect_object to
  // consume.
  if (endobj < first_endstream) boundary = std::make_pair(endobj, endobj);
  if (!boundary) return Outcome::Failure;
  const std::size_t recovered = boundary->first - content_start;
  VL_LOG(Warn, "murrelet::parser",
         "Stream Length is " << *length << ", but the unambiguous object boundary gives " << recovered
                             << " bytes; using the recovered length.");
  base::ByteVec content(in.begin() + static_cast<std::ptrdiff_t>(content_start),
                        in.begin() + static_cast<std::ptrdiff_t>(boundary->first));
  // Continues after "endstream" where one was found, not merely after the data.
  g.seek(boundary->second);
  out = Object::stream(Stream(std::move(dict), std::move(content)));
  return Outcome::Value;
}

}  // namespace

// Bytes after the object are not looked at, so a caller that needs the whole span used must check
// that itself.
std::optional<Object> direct_object(base::ByteSpan bytes) {
  Grammar g(bytes);
  Object out;
  if (g.checked_object(out, kMaxObjectNesting) != Outcome::Value) return std::nullopt;
  return out;
}

Result<std::pair<ObjectId, Object>> indirect_object(base::ByteSpan file, std::size_t offset,
                                                    std::optional<ObjectId> expected, const StreamContext& context) {
  const Error bad = Error::indirect_object(offset);
  if (offset > file.size()) return base::err(bad);
  Grammar g(file, offset);
  ObjectId id;
  if (g.object_id(id) != Outcome::Value || !g.tag("obj")) return base::err(bad);
  g.space();
  // The id is compared before the body is read, so no Length is resolved for an object that is not
  // the one asked for.
  if (expected && *expected != id) return base::err(Error::plain(Error::Kind::ObjectIdMismatch));
  // "N G obj endobj" with nothing between holds the null object.
  if (g.tag("endobj")) return std::make_pair(id, Object::null());
  Object body;
  if (object_with_stream(g, body, context) != Outcome::Value) return base::err(bad);
  g.space();
  // The closing keyword is optional: its result is ignored, and a readable body is returned
  // without it.
  g.tag("endobj");
  return std::make_pair(id, std::move(body));
}

}  // namespace vl::murrelet::parser
