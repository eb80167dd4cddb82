// Reading a few entries of a dictionary object straight from the file, for
// walks that look at one or two keys of very many objects (the page tree
// deciding which of its nodes are pages). Values of the other keys are
// stepped over without being built; anything the quick reading is not sure
// to read as the full reading would makes it give up, and the caller reads
// the object in full.
#include <algorithm>

#include "cos/document.hpp"
#include "cos/object_parser.hpp"
#include "reading/decimal.hpp"
#include "reading/load_context.hpp"

namespace vl::cos {

namespace {

// Containers nested deeper than this are left to the full reading (whose
// own bound is higher, so nothing passed here fails there).
constexpr std::uint32_t kMaxPeekDepth = 16;

bool at(const ObjectParser& parser, char c, std::size_t ahead = 0) {
  const base::ByteSpan data = parser.data();
  return parser.pos() + ahead < data.size() && data[parser.pos() + ahead] == c;
}

bool at_dict_end(const ObjectParser& parser) { return at(parser, '>') && at(parser, '>', 1); }

// A literal string, from just after its '(': balanced parentheses, a
// backslash taking the next byte with it.
bool skip_literal_string(ObjectParser& parser) {
  const base::ByteSpan data = parser.data();
  std::size_t pos = parser.pos();
  std::size_t open = 1;
  while (pos < data.size()) {
    const std::uint8_t b = data[pos++];
    if (b == '\\') {
      ++pos;
    } else if (b == '(') {
      ++open;
    } else if (b == ')' && --open == 0) {
      parser.set_pos(pos);
      return true;
    }
  }
  return false;
}

// A hex string, from just after its '<': hex digits and white space only.
bool skip_hex_string(ObjectParser& parser) {
  const base::ByteSpan data = parser.data();
  for (std::size_t pos = parser.pos(); pos < data.size(); ++pos) {
    const std::uint8_t b = data[pos];
    if (b == '>') {
      parser.set_pos(pos + 1);
      return true;
    }
    const bool hex = (b >= '0' && b <= '9') || (b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F');
    if (!hex && b != ' ' && b != '\t' && b != '\r' && b != '\n' && b != '\f' && b != '\0') return false;
  }
  return false;
}

// A token of at most nine digits at pos, ending where a regular byte
// cannot follow: always an integer to the parser, and one that may start a
// reference.
bool at_small_unsigned(ObjectParser& parser) {
  const base::ByteSpan data = parser.data();
  std::size_t pos = parser.pos();
  const std::size_t start = pos;
  while (pos < data.size() && data[pos] >= '0' && data[pos] <= '9') ++pos;
  if (pos == start || pos - start > 9) return false;
  const std::size_t token_end = pos;
  parser.set_pos(start);
  if (parser.read_token().size() != token_end - start) {
    parser.set_pos(start);
    return false;
  }
  return true;
}

bool skip_value(ObjectParser& parser, std::uint32_t depth);

// Key and value pairs up to the closing ">>", from just after "<<".
bool skip_dictionary(ObjectParser& parser, std::uint32_t depth) {
  for (;;) {
    parser.skip_space_and_comments();
    if (at_dict_end(parser)) {
      parser.set_pos(parser.pos() + 2);
      return true;
    }
    if (!at(parser, '/')) return false;
    parser.set_pos(parser.pos() + 1);
    (void)parser.read_token();
    parser.skip_space_and_comments();
    if (at_dict_end(parser)) continue;  // a key without value reads as null
    if (!skip_value(parser, depth + 1)) return false;
  }
}

bool skip_array(ObjectParser& parser, std::uint32_t depth) {
  for (;;) {
    parser.skip_space_and_comments();
    if (at(parser, ']')) {
      parser.set_pos(parser.pos() + 1);
      return true;
    }
    if (parser.at_end() || !skip_value(parser, depth + 1)) return false;
  }
}

// One value; numbers, references and keywords through the parser itself,
// which builds nothing on the heap for them.
bool skip_value(ObjectParser& parser, std::uint32_t depth) {
  if (depth > kMaxPeekDepth) return false;
  parser.skip_space_and_comments();
  if (at(parser, '/')) {
    parser.set_pos(parser.pos() + 1);
    (void)parser.read_token();
    return true;
  }
  if (at(parser, '<') && at(parser, '<', 1)) {
    parser.set_pos(parser.pos() + 2);
    return skip_dictionary(parser, depth);
  }
  if (at(parser, '<')) {
    parser.set_pos(parser.pos() + 1);
    return skip_hex_string(parser);
  }
  if (at(parser, '(')) {
    parser.set_pos(parser.pos() + 1);
    return skip_literal_string(parser);
  }
  if (at(parser, '[')) {
    parser.set_pos(parser.pos() + 1);
    return skip_array(parser, depth);
  }
  // Small unsigned integers and "n g R", the bulk of most dictionaries,
  // read here as the parser reads them.
  if (at_small_unsigned(parser)) {
    const std::size_t after_first = parser.pos();
    parser.skip_space_and_comments();
    if (at_small_unsigned(parser) && parser.eat_keyword("R")) return true;
    parser.set_pos(after_first);
    return true;
  }
  const auto value = parser.parse_object_at_depth(depth);
  if (!value.ok()) return false;
  const Object::Kind kind = value->kind();
  return kind == Object::Kind::Null || kind == Object::Kind::Boolean || kind == Object::Kind::Integer ||
         kind == Object::Kind::Real || kind == Object::Kind::Reference;
}

// The entries under keys of the dictionary opening at the parser ("<<"
// next), each value through decrypt; none when the quick reading cannot
// vouch for it. Leaves the parser after the closing ">>".
template <typename Decrypt>
std::optional<Dictionary> peek_dictionary(ObjectParser& parser, std::span<const std::string_view> keys,
                                          const Decrypt& decrypt) {
  parser.skip_space_and_comments();
  if (!at(parser, '<') || !at(parser, '<', 1)) return std::nullopt;
  parser.set_pos(parser.pos() + 2);

  Dictionary found;
  for (;;) {
    parser.skip_space_and_comments();
    if (at_dict_end(parser)) break;
    if (!at(parser, '/')) return std::nullopt;
    const std::size_t key_start = parser.pos();
    parser.set_pos(key_start + 1);
    base::ByteSpan key = parser.read_token();
    // A key with #xx escapes is read as the parser reads names.
    std::optional<Object> escaped;
    if (std::find(key.begin(), key.end(), '#') != key.end()) {
      parser.set_pos(key_start);
      auto name = parser.parse_object();
      if (!name.ok() || !name->as_name()) return std::nullopt;
      escaped = std::move(name).value();
      key = *escaped->as_name();
    }
    const bool wanted =
        std::any_of(keys.begin(), keys.end(), [&](std::string_view k) { return base::as_chars(key) == k; });
    parser.skip_space_and_comments();
    if (at_dict_end(parser)) {
      if (wanted) found.set(key, Object());
      continue;
    }
    if (!wanted) {
      if (!skip_value(parser, 1)) return std::nullopt;
      continue;
    }
    auto value = parser.parse_object_at_depth(1);
    if (!value.ok()) return std::nullopt;
    // A later entry with the same key wins, as in the full reading.
    found.set(key, decrypt(std::move(value).value()));
  }
  parser.set_pos(parser.pos() + 2);
  return found;
}

}  // namespace

std::optional<Dictionary> Document::peek_entries(std::uint32_t number, std::span<const std::string_view> keys,
                                                 bool streams) const {
  if (changes_.contains(number)) return std::nullopt;
  const XrefEntry* entry = xref_->find(number);
  if (!entry) return std::nullopt;
  if (entry->kind == XrefEntry::kInObjectStream) {
    // A member is read from its decoded container, kept for the other
    // members, as the full reading reads it: in the clear, the container
    // having been decrypted.
    detail::LoadContext ctx;
    const auto container = object_stream(entry->stream_number, ctx);
    if (!container.ok()) return std::nullopt;
    const std::optional<std::uint64_t> position =
        (*container)->position_of(number, static_cast<std::uint32_t>(entry->position));
    const base::ByteSpan decoded(*(*container)->decoded);
    if (!position || *position >= decoded.size()) return std::nullopt;
    ObjectParser parser(decoded, static_cast<std::size_t>(*position));
    return peek_dictionary(parser, keys, [](Object value) { return value; });
  }
  if (entry->kind != XrefEntry::kInFile) return std::nullopt;
  if (entry->position >= data_->size()) return std::nullopt;
  ObjectParser parser(*data_, static_cast<std::size_t>(entry->position));
  // "number generation obj" exactly where the table says, read as the
  // full reading reads it.
  parser.skip_space_and_comments();
  const std::optional<std::uint32_t> header_number = detail::header_object_number(parser.read_token());
  if (header_number != number) return std::nullopt;
  parser.skip_space_and_comments();
  const std::optional<std::uint16_t> generation = detail::header_generation(parser.read_token());
  if (!generation) return std::nullopt;
  if (!parser.eat_keyword("obj")) return std::nullopt;
  std::optional<Dictionary> found = peek_dictionary(
      parser, keys, [&](Object value) { return decrypt_object(number, *generation, std::move(value)); });
  // A stream's data must be found for the object to read at all.
  if (!found || (parser.eat_keyword("stream") && !streams)) return std::nullopt;
  return found;
}

}  // namespace vl::cos
