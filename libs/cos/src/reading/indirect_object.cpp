/*
 * Parses one "N G obj" object, with its stream data if it has any, from a position in the file
 * bytes. Both public entry points share one parser and differ only in the callback that makes the
 * stream data, by copying or by a view into the shared buffer. A stream's end comes from its
 * declared length when that leads to endstream, else from a search for the closing keyword. The
 * returned position lies after endobj when that keyword follows.
 */
#include "cos/indirect_object.hpp"

#include <algorithm>
#include <functional>
#include <limits>
#include <string_view>

#include "base/read_only_bytes.hpp"
#include "cos/names.hpp"
#include "cos/object_parser.hpp"
#include "filters/find_keyword.hpp"
#include "reading/decimal.hpp"

namespace vl::cos {

namespace {

constexpr std::string_view kEndstream = "endstream";
constexpr std::string_view kEndobj = "endobj";

// Where parser stands after the keyword, when it comes next (after white
// space and comments), else where it stood.
std::size_t past_keyword(ObjectParser& parser, std::string_view keyword) {
  const std::size_t before = parser.pos();
  if (parser.eat_keyword(keyword)) return parser.pos();
  // A failed attempt may have moved the parser, so the position is put back explicitly.
  parser.set_pos(before);
  return before;
}

using MakeData = std::function<std::optional<StreamData>(std::size_t start, std::size_t end)>;

base::Result<IndirectObject, Error> parse_indirect(base::ByteSpan data, std::size_t offset,
                                                   const LengthResolver& resolve, const MakeData& make_data) {
  ObjectParser parser(data, offset);
  parser.skip_space_and_comments();
  const base::ByteSpan first = parser.read_token();
  parser.skip_space_and_comments();
  const base::ByteSpan second = parser.read_token();
  const auto number = detail::header_object_number(first);
  const auto generation = detail::header_generation(second);
  if (!number || !generation) return base::err(Error::syntax("expected object header", offset));
  if (!parser.eat_keyword("obj")) return base::err(parser.error("expected 'obj'"));
  const ObjectId id{*number, *generation};

  auto parsed = parser.parse_object();
  if (!parsed) {
    // A header followed directly by endobj has no value to parse; it yields a default Object
    // instead of an error.
    if (parser.eat_keyword("endobj")) return IndirectObject{id, Object(), parser.pos()};
    return base::err(std::move(parsed).error());
  }
  Object object = std::move(parsed).value();
  parser.skip_space_and_comments();
  if (object.kind() != Object::Kind::Dictionary || !parser.eat_keyword("stream")) {
    return IndirectObject{id, std::move(object), past_keyword(parser, kEndobj)};
  }

  std::size_t d = parser.pos();
  // CR LF must be tested first, or its LF would be counted as the first byte of data. A lone CR or
  // LF is also accepted.
  if (d + 1 < data.size() && data[d] == '\r' && data[d + 1] == '\n') {
    d += 2;
  } else if (d < data.size() && (data[d] == '\r' || data[d] == '\n')) {
    d += 1;
  }
  // The dictionary is moved out, so object must not be read from here on.
  Dictionary dict = std::move(*object.as_dict_mut());
  std::optional<std::int64_t> declared;
  if (const Object* len = dict.get(names::kLength)) {
    if (len->kind() == Object::Kind::Integer) {
      declared = len->as_i64();
    } else if (auto ref = len->as_reference(); ref && resolve) {
      declared = resolve(*ref);
    }
  }
  std::size_t end = 0;
  if (declared && length_reaches_endstream(data, d, *declared)) {
    end = d + static_cast<std::size_t>(*declared);
  } else if (auto found = find_stream_end(data, d)) {
    end = *found;
  } else {
    return base::err(Error::syntax("stream without endstream", d));
  }
  std::optional<StreamData> stream_data = make_data(d, end);
  if (!stream_data) return base::err(Error::syntax("stream data past the end of the file", d));
  // The stored length always becomes a direct integer equal to the real data size, replacing a
  // wrong value or a reference.
  dict.set(names::kLength, Object(static_cast<std::int64_t>(stream_data->size())));
  // When the data was ended by endobj there is no endstream here; the parser then stays put and
  // endobj is still consumed.
  ObjectParser after(data, end);
  (void)past_keyword(after, kEndstream);
  const std::size_t last = past_keyword(after, kEndobj);
  return IndirectObject{id, Object(Stream(std::move(dict), std::move(*stream_data))), last};
}

}  // namespace

// Tells whether a declared length can be believed. The keyword may follow white space, so a length
// that leaves out the line end before endstream still passes.
bool length_reaches_endstream(base::ByteSpan data, std::size_t start, std::int64_t length) {
  if (length < 0 || start > data.size()) return false;
  // Comparing with the remaining bytes avoids the overflow that start + length could have; the
  // check above rules out a negative length before the cast.
  if (static_cast<std::uint64_t>(length) > data.size() - start) return false;
  ObjectParser parser(data, start + static_cast<std::size_t>(length));
  return parser.eat_keyword(kEndstream);
}

// Finds the end of stream data without a length: the nearer of endstream and endobj, or none if
// neither occurs.
std::optional<std::size_t> find_stream_end(base::ByteSpan data, std::size_t start) {
  if (start > data.size()) return std::nullopt;
  const base::ByteSpan kw = base::as_bytes(kEndstream);
  const auto from = data.begin() + static_cast<std::ptrdiff_t>(start);
  const auto it = std::search(from, data.end(), std::boyer_moore_horspool_searcher(kw.begin(), kw.end()));
  // With no endstream this equals data.size(), so the endobj search below covers the whole rest.
  const auto endstream = static_cast<std::size_t>(it - data.begin());
  const std::size_t endobj = filters::find_keyword(data, start, endstream, kEndobj);
  if (endobj < endstream) return endobj;
  if (it == data.end()) return std::nullopt;
  std::size_t end = endstream;
  // Drops at most one line end, LF before CR since they are met backwards: for "abc\r\nendstream"
  // from 0, end goes from 5 to 3. The start check keeps empty data from reaching back before it.
  if (end > start && data[end - 1] == '\n') --end;
  if (end > start && data[end - 1] == '\r') --end;
  return end;
}

base::Result<IndirectObject, Error> parse_indirect_object_copied(base::ByteSpan data, std::size_t offset,
                                                                 const LengthResolver& resolve) {
  return parse_indirect(data, offset, resolve, [&](std::size_t start, std::size_t end) -> std::optional<StreamData> {
    // Checked before subspan, which has undefined behaviour for a range outside the data.
    if (start > end || end > data.size()) return std::nullopt;
    const base::ByteSpan part = data.subspan(start, end - start);
    return StreamData::from_vec(base::ByteVec(part.begin(), part.end()));
  });
}

base::Result<IndirectObject, Error> parse_indirect_object_shared(const base::SharedBytes& buffer, std::size_t offset,
                                                                 const LengthResolver& resolve) {
  // A null buffer is parsed as zero bytes.
  const base::ByteSpan data = buffer ? base::ByteSpan(*buffer) : base::ByteSpan();
  return parse_indirect(data, offset, resolve,
                        [&](std::size_t start, std::size_t end) { return StreamData::view(buffer, start, end); });
}

}  // namespace vl::cos
