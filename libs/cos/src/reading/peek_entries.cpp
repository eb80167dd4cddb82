// Reading a few entries of a dictionary object straight from the file, for
// walks that look at one or two keys of very many objects (the page tree
// deciding which of its nodes are pages). Values of the other keys are
// stepped over without being built; anything the quick reading is not sure
// to read as the full reading would makes it give up, and the caller reads
// the object in full.
#include <algorithm>
#include <array>

#include "base/file_reads.hpp"
#include "cos/document.hpp"
#include "cos/object_parser.hpp"
#include "cos/peek_read.hpp"
#include "filters/byte_classes.hpp"
#include "filters/token_scan.hpp"
#include "reading/decimal.hpp"
#include "reading/load_context.hpp"

namespace vl::cos {

namespace {

// Containers nested deeper than this are left to the full reading (whose
// own bound is higher, so nothing passed here fails there).
constexpr std::uint32_t kMaxPeekDepth = 16;

// A cursor over the parser's bytes for stepping over values: the tokens
// the parser reads, scanned here without a call per token, which is most
// of the time of a walk over thousands of page dictionaries.
class Scan {
 public:
  explicit Scan(const ObjectParser& parser)
      : data_(parser.data().data()), size_(parser.data().size()), pos_(parser.pos()) {}

  std::size_t pos() const { return pos_; }
  void set_pos(std::size_t pos) { pos_ = pos; }
  bool at_end() const { return pos_ >= size_; }
  bool at(char c, std::size_t ahead = 0) const { return pos_ + ahead < size_ && data_[pos_ + ahead] == c; }
  bool at_dict_end() const { return at('>') && at('>', 1); }

  // As the parser steps over space and comments, and reads a token.
  void skip_space() { pos_ = filters::skip_space_and_comments(data_, size_, pos_); }
  void skip_token() { pos_ = filters::skip_regular(data_, size_, pos_); }
  // The token after white space and comments.
  base::ByteSpan next_token() {
    skip_space();
    const std::size_t start = pos_;
    skip_token();
    return bytes_since(start);
  }
  // As ObjectParser::eat_keyword.
  bool eat_keyword(std::string_view keyword) {
    skip_space();
    if (size_ - pos_ < keyword.size() || !std::equal(keyword.begin(), keyword.end(), data_ + pos_)) return false;
    const std::size_t after = pos_ + keyword.size();
    if (after < size_ && filters::is_regular_byte(data_[after])) return false;
    pos_ = after;
    return true;
  }
  // Past the run of bytes of the class at pos; its length.
  std::size_t skip_run_of(std::uint8_t cls) {
    const std::size_t start = pos_;
    std::size_t p = start;
    while (p < size_ && has(data_[p], cls)) ++p;
    pos_ = p;
    return p - start;
  }
  // Past the run of digits, signs and points at pos; its length, and
  // whether it holds a point and whether it is digits alone.
  std::size_t skip_number_run(bool& point, bool& digits_only) {
    const std::size_t start = pos_;
    std::size_t p = start;
    bool any_point = false;
    bool all_digits = true;
    while (p < size_ && has(data_[p], kRealByte)) {
      any_point |= data_[p] == '.';
      all_digits &= has(data_[p], kDigit);
      ++p;
    }
    pos_ = p;
    point = any_point;
    digits_only = all_digits;
    return p - start;
  }
  bool regular_at_pos() const { return pos_ < size_ && filters::is_regular_byte(data_[pos_]); }
  base::ByteSpan bytes_from_pos() const { return base::ByteSpan(data_ + pos_, size_ - pos_); }
  base::ByteSpan bytes_since(std::size_t start) const { return base::ByteSpan(data_ + start, pos_ - start); }

  static constexpr std::uint8_t kDigit = 1;
  // Digits, '.', '+' and '-': a token of these with a point is a real to
  // the parser whatever their order.
  static constexpr std::uint8_t kRealByte = 2;
  static constexpr std::uint8_t kHexOrSpace = 4;

 private:
  static bool has(std::uint8_t b, std::uint8_t cls) { return (kClasses[b] & cls) != 0; }
  static constexpr std::array<std::uint8_t, 256> kClasses = [] {
    std::array<std::uint8_t, 256> t{};
    for (unsigned b = 0; b < 256; ++b) {
      const auto c = static_cast<std::uint8_t>(b);
      const bool digit = c >= '0' && c <= '9';
      if (digit) t[b] |= kDigit;
      if (digit || c == '.' || c == '+' || c == '-') t[b] |= kRealByte;
      if (filters::hex_value(c) || filters::is_whitespace(c)) t[b] |= kHexOrSpace;
    }
    return t;
  }();

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_;
};

// A literal string, from just after its '(': balanced parentheses, a
// backslash taking the next byte with it.
bool skip_literal_string(Scan& scan) {
  const base::ByteSpan rest = scan.bytes_from_pos();
  std::size_t open = 1;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const std::uint8_t b = rest[i];
    if (b == '\\') {
      ++i;
    } else if (b == '(') {
      ++open;
    } else if (b == ')' && --open == 0) {
      scan.set_pos(scan.pos() + i + 1);
      return true;
    }
  }
  return false;
}

// A hex string, from just after its '<': hex digits and white space only.
bool skip_hex_string(Scan& scan) {
  scan.skip_run_of(Scan::kHexOrSpace);
  if (!scan.at('>')) return false;
  scan.set_pos(scan.pos() + 1);
  return true;
}

// A token of one to nine digits at pos, ending where a regular byte cannot
// follow: always an integer to the parser, and one that may start a
// reference. Moves past it only then.
bool skip_small_unsigned(Scan& scan) {
  const std::size_t start = scan.pos();
  const std::size_t digits = scan.skip_run_of(Scan::kDigit);
  if (digits == 0 || digits > 9 || scan.regular_at_pos()) {
    scan.set_pos(start);
    return false;
  }
  return true;
}

// A number token as the parser reads it without building it: a small
// unsigned integer, with the "g R" that makes it a reference, or a token of
// digits, signs and points holding a point, which the parser always reads
// as a real. False, not moved, for any other token.
bool skip_number(Scan& scan) {
  const std::size_t start = scan.pos();
  // One pass over the token's digits, signs and points: one to nine digits
  // alone, ended by a byte that is not regular, are the small unsigned
  // integer that may start a reference.
  bool point = false;
  bool digits_only = false;
  const std::size_t length = scan.skip_number_run(point, digits_only);
  const bool ended = !scan.regular_at_pos();
  if (digits_only && length > 0 && length <= 9 && ended) {
    const std::size_t after_first = scan.pos();
    scan.skip_space();
    if (skip_small_unsigned(scan)) {
      scan.skip_space();
      if (scan.at('R')) {
        scan.set_pos(scan.pos() + 1);
        if (!scan.regular_at_pos()) return true;
      }
    }
    scan.set_pos(after_first);
    return true;
  }
  if (ended && point) return true;
  scan.set_pos(start);
  return false;
}

bool skip_value(ObjectParser& parser, Scan& scan, std::uint32_t depth);

// Key and value pairs up to the closing ">>", from just after "<<".
bool skip_dictionary(ObjectParser& parser, Scan& scan, std::uint32_t depth) {
  for (;;) {
    scan.skip_space();
    if (scan.at_dict_end()) {
      scan.set_pos(scan.pos() + 2);
      return true;
    }
    if (!scan.at('/')) return false;
    scan.set_pos(scan.pos() + 1);
    scan.skip_token();
    scan.skip_space();
    if (scan.at_dict_end()) continue;  // a key without value reads as null
    if (!skip_value(parser, scan, depth + 1)) return false;
  }
}

bool skip_array(ObjectParser& parser, Scan& scan, std::uint32_t depth) {
  for (;;) {
    scan.skip_space();
    if (scan.at(']')) {
      scan.set_pos(scan.pos() + 1);
      return true;
    }
    if (scan.at_end() || !skip_value(parser, scan, depth + 1)) return false;
  }
}

// One value. What the scan does not read itself (other numbers, keywords)
// goes through the parser, which builds nothing on the heap for them.
bool skip_value(ObjectParser& parser, Scan& scan, std::uint32_t depth) {
  if (depth > kMaxPeekDepth) return false;
  scan.skip_space();
  if (scan.at('/')) {
    scan.set_pos(scan.pos() + 1);
    scan.skip_token();
    return true;
  }
  if (scan.at('<') && scan.at('<', 1)) {
    scan.set_pos(scan.pos() + 2);
    return skip_dictionary(parser, scan, depth);
  }
  if (scan.at('<')) {
    scan.set_pos(scan.pos() + 1);
    return skip_hex_string(scan);
  }
  if (scan.at('(')) {
    scan.set_pos(scan.pos() + 1);
    return skip_literal_string(scan);
  }
  if (scan.at('[')) {
    scan.set_pos(scan.pos() + 1);
    return skip_array(parser, scan, depth);
  }
  if (skip_number(scan)) return true;
  parser.set_pos(scan.pos());
  const auto value = parser.parse_object_at_depth(depth);
  scan.set_pos(parser.pos());
  if (!value.ok()) return false;
  const Object::Kind kind = value->kind();
  return kind == Object::Kind::Null || kind == Object::Kind::Boolean || kind == Object::Kind::Integer ||
         kind == Object::Kind::Real || kind == Object::Kind::Reference;
}

// Where key is among keys, compared byte by byte (keys are a few bytes
// long, and a call to compare each costs more than the bytes do); none
// when it is not.
std::optional<std::size_t> wanted_index(base::ByteSpan key, std::span<const std::string_view> keys) {
  const auto found = std::find_if(keys.begin(), keys.end(), [&](std::string_view k) {
    if (k.size() != key.size()) return false;
    for (std::size_t i = 0; i < k.size(); ++i) {
      if (static_cast<std::uint8_t>(k[i]) != key[i]) return false;
    }
    return true;
  });
  if (found == keys.end()) return std::nullopt;
  return static_cast<std::size_t>(found - keys.begin());
}

// Hands the entries under keys of the dictionary opening at the parser
// ("<<" next) to found, each value through decrypt; false when the quick
// reading cannot vouch for it. Leaves the parser after the closing ">>".
template <typename Decrypt>
bool peek_dictionary(ObjectParser& parser, std::span<const std::string_view> keys, const Decrypt& decrypt,
                     const Document::PeekFound& found) {
  Scan scan(parser);
  scan.skip_space();
  if (!scan.at('<') || !scan.at('<', 1)) return false;
  scan.set_pos(scan.pos() + 2);

  for (;;) {
    scan.skip_space();
    if (scan.at_dict_end()) break;
    if (!scan.at('/')) return false;
    const std::size_t key_start = scan.pos();
    scan.set_pos(key_start + 1);
    scan.skip_token();
    base::ByteSpan key = scan.bytes_since(key_start + 1);
    // A key with #xx escapes is read as the parser reads names.
    std::optional<Object> escaped;
    if (std::find(key.begin(), key.end(), '#') != key.end()) {
      parser.set_pos(key_start);
      auto name = parser.parse_object();
      if (!name.ok() || !name->as_name()) return false;
      scan.set_pos(parser.pos());
      escaped = std::move(name).value();
      key = *escaped->as_name();
    }
    const std::optional<std::size_t> wanted = wanted_index(key, keys);
    scan.skip_space();
    if (scan.at_dict_end()) {
      if (wanted) found(*wanted, Object());
      continue;
    }
    if (!wanted) {
      if (!skip_value(parser, scan, 1)) return false;
      continue;
    }
    parser.set_pos(scan.pos());
    auto value = parser.parse_object_at_depth(1);
    if (!value.ok()) return false;
    scan.set_pos(parser.pos());
    found(*wanted, decrypt(std::move(value).value()));
  }
  parser.set_pos(scan.pos() + 2);
  return true;
}

// How a reading of an object from bytes that may stop short of the file's
// end went: read, refused as the full bytes would refuse it, or run past
// the bytes where more of the file would decide.
enum class PeekOutcome { kRead, kRefused, kRanPast };

// The quick reading of the object number whose "number generation obj"
// starts at position of bytes; whole when bytes run to the file's end.
// Entries handed to found before a reading that ran past are handed again
// by the reading of more bytes, which starts from the same ones.
template <typename Decrypt>
PeekOutcome peek_in_file(base::ByteSpan bytes, std::size_t position, std::uint32_t number,
                         std::span<const std::string_view> keys, const Decrypt& decrypt,
                         const Document::PeekFound& found, bool streams, bool whole) {
  const PeekOutcome refused = whole ? PeekOutcome::kRefused : PeekOutcome::kRanPast;
  ObjectParser parser(bytes, position);
  // "number generation obj" exactly where the table says, read as the
  // full reading reads it.
  Scan scan(parser);
  const std::optional<std::uint32_t> header_number = detail::header_object_number(scan.next_token());
  if (header_number != number) return refused;
  const std::optional<std::uint16_t> generation = detail::header_generation(scan.next_token());
  if (!generation || !scan.eat_keyword("obj")) return refused;
  parser.set_pos(scan.pos());
  const bool read = peek_dictionary(
      parser, keys, [&](Object value) { return decrypt(*generation, std::move(value)); }, found);
  if (!read) return refused;
  if (streams) return PeekOutcome::kRead;
  // A stream's data must be found for the object to read at all: what
  // follows the dictionary decides, once past space and comments.
  Scan after(parser);
  after.skip_space();
  if (!whole && after.pos() + std::string_view("stream").size() >= bytes.size()) return PeekOutcome::kRanPast;
  return parser.eat_keyword("stream") ? PeekOutcome::kRefused : PeekOutcome::kRead;
}

}  // namespace

std::optional<Dictionary> Document::peek_entries(std::uint32_t number, std::span<const std::string_view> keys,
                                                 bool streams) const {
  // Room for every key asked for, so that the entries are not moved to
  // ever larger vectors as they are found.
  Dictionary entries;
  entries.reserve(keys.size());
  // A later entry with the same key wins, as in the full reading.
  const bool read = peek_each(
      number, keys, [&](std::size_t key, Object value) { entries.set(keys[key], std::move(value)); }, streams);
  if (!read) return std::nullopt;
  return entries;
}

bool Document::peek_each(std::uint32_t number, std::span<const std::string_view> keys, const PeekFound& found,
                         bool streams) const {
  if (changes_.contains(number)) return false;
  const XrefEntry* entry = xref_->find(number);
  if (!entry) return false;
  if (entry->kind == XrefEntry::kInObjectStream) {
    // A member is read from its decoded container, kept for the other
    // members, as the full reading reads it: in the clear, the container
    // having been decrypted.
    detail::LoadContext ctx;
    const auto container = object_stream(entry->stream_number, ctx);
    if (!container.ok()) return false;
    const std::optional<std::uint64_t> position =
        (*container)->position_of(number, static_cast<std::uint32_t>(entry->position));
    const base::ByteSpan decoded(*(*container)->decoded);
    if (!position || *position >= decoded.size()) return false;
    ObjectParser parser(decoded, static_cast<std::size_t>(*position));
    return peek_dictionary(
        parser, keys, [](Object value) { return value; }, found);
  }
  if (entry->kind != XrefEntry::kInFile) return false;
  if (entry->position >= data_->size()) return false;
  const PeekOutcome outcome = peek_in_file(
      data_->span(), static_cast<std::size_t>(entry->position), number, keys,
      [&](std::uint16_t generation, Object value) { return decrypt_object(number, generation, std::move(value)); },
      found, streams, true);
  return outcome == PeekOutcome::kRead;
}

bool peek_each_read(const Document& document, std::uint32_t number, std::span<const std::string_view> keys,
                    const Document::PeekFound& found) {
  const std::optional<XrefEntry> entry = document.xref_entry(number);
  const Document::FileBytes& bytes = document.data();
  const ChangedNumbers changed = document.changed_numbers();
  // Changed, encrypted and stream-held objects, and offsets past the end,
  // are read as peek_each reads them.
  const bool plain = entry && entry->kind == XrefEntry::kInFile && entry->position < bytes->size() &&
                     document.security_handler() == nullptr && changed.begin() == changed.end();
  if (plain) {
    // Most link and action objects take a few hundred bytes; a larger one
    // is read again in a larger window, and a larger one still through
    // the mapping.
    constexpr std::array<std::size_t, 2> kWindows = {1024, base::kMaxFileRead};
    const auto identity = [](std::uint16_t, Object value) { return value; };
    for (const std::size_t size : kWindows) {
      const std::optional<base::ByteSpan> window = base::read_file_bytes(*bytes, entry->position, size);
      // Not a registered file, or one that shrank: the mapping decides.
      if (!window) break;
      const bool whole = entry->position + window->size() == bytes->size();
      const PeekOutcome outcome = peek_in_file(*window, 0, number, keys, identity, found, false, whole);
      if (outcome != PeekOutcome::kRanPast) return outcome == PeekOutcome::kRead;
    }
  }
  return document.peek_each(number, keys, found);
}

}  // namespace vl::cos
