// PDF byte classes and the reading of indirect objects ("N G obj ...")
// with their stream data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/error.hpp"
#include "cos/object.hpp"

namespace vl::cos::parser {

// 0x00, TAB, LF, FF, CR, space.
constexpr bool is_whitespace(std::uint8_t b) {
  return b == 0x00 || b == 0x09 || b == 0x0A || b == 0x0C || b == 0x0D || b == 0x20;
}
// % ( ) / < > [ ] { }
constexpr bool is_delimiter(std::uint8_t b) {
  return b == '%' || b == '(' || b == ')' || b == '/' || b == '<' || b == '>' || b == '[' ||
         b == ']' || b == '{' || b == '}';
}
// Everything else, 0x0B and 0x80..0xFF included.
constexpr bool is_regular(std::uint8_t b) { return !is_whitespace(b) && !is_delimiter(b); }
// 0-9, A-F, a-f.
constexpr std::optional<std::uint8_t> hex_value(std::uint8_t b) {
  if (b >= '0' && b <= '9') return static_cast<std::uint8_t>(b - '0');
  if (b >= 'A' && b <= 'F') return static_cast<std::uint8_t>(b - 'A' + 10);
  if (b >= 'a' && b <= 'f') return static_cast<std::uint8_t>(b - 'a' + 10);
  return std::nullopt;
}

// Answers the integer held by the object an indirect /Length points to, or
// none. Called at most once per stream, only for an indirect /Length.
using LengthResolver = std::function<std::optional<std::int64_t>(ObjectId)>;

struct IndirectObject {
  ObjectId id;
  Object object;
};

// Reads "N G obj <object>" at offset; a dictionary followed by `stream`
// becomes a Stream whose /Length is set to the data's real length. endobj
// is not required. Stream data is copied into a new buffer.
base::Result<IndirectObject, Error> parse_indirect_object_copied(base::ByteSpan data,
                                                                 std::size_t offset,
                                                                 const LengthResolver& resolve);
// The same over the file's shared buffer: stream data is a view of it.
base::Result<IndirectObject, Error> parse_indirect_object_shared(
    const std::shared_ptr<const base::ByteVec>& buffer, std::size_t offset,
    const LengthResolver& resolve);

// Whether a declared length L fits: L >= 0, start + L within data, and the
// keyword endstream follows (after white space and comments).
bool length_reaches_endstream(base::ByteSpan data, std::size_t start, std::int64_t length);
// End of the data by search: the first "endstream" at or after start, less
// one LF before it and then one CR before that (never before start); none
// when there is no such occurrence.
std::optional<std::size_t> find_endstream(base::ByteSpan data, std::size_t start);

}  // namespace vl::cos::parser
