// Reading one cross-reference section: a classic table or a stream.
#include <algorithm>
#include <limits>
#include <optional>

#include "cos/document.hpp"
#include "cos/indirect_object.hpp"
#include "cos/limits.hpp"
#include "cos/names.hpp"
#include "cos/object_parser.hpp"
#include "reading/decimal.hpp"
#include "reading/no_length.hpp"
#include "reading/xref_data.hpp"

namespace vl::cos {

namespace {

// One past the largest 32-bit object number, so a range may end exactly here but not go beyond.
constexpr std::uint64_t kObjectNumberSpace = std::uint64_t{1} << 32;

// (first, count) covers object numbers only.
bool is_valid_range(std::int64_t first, std::int64_t count) {
  // Negative values go first, so the unsigned casts below keep their value.
  if (first < 0 || count < 0) return false;
  if (static_cast<std::uint64_t>(first) > std::numeric_limits<std::uint32_t>::max()) return false;
  // Subtracting from the limit avoids the overflow that first + count could hit, and it cannot go
  // below zero because first already fits in 32 bits. With first 4294967295 a count of 1 passes
  // and 2 is refused. Callers rely on this when they narrow first + i to 32 bits.
  return static_cast<std::uint64_t>(count) <= kObjectNumberSpace - static_cast<std::uint64_t>(first);
}

// Saturates instead of wrapping: 70000 becomes 65535, where a plain cast would give 4464.
std::uint16_t clamp_generation(std::uint64_t g) {
  return static_cast<std::uint16_t>(std::min<std::uint64_t>(g, 0xFFFF));
}

// Reads the bytes as a big-endian number: 01 F4 gives 500. A width of 0 gives 0, so the caller has
// to supply any other default itself. The caller also guarantees that from + width lies inside the
// row.
std::uint64_t read_field(base::ByteSpan row, std::size_t from, std::size_t width) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < width; ++i) v = (v << 8) | row[from + i];
  return v;
}

// The product, or the largest 64-bit value when it would overflow; testing a first keeps the
// division from dividing by zero.
std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) {
    return std::numeric_limits<std::uint64_t>::max();
  }
  return a * b;
}

Error syntax_at(std::string message, std::uint64_t offset) { return Error::syntax(std::move(message), offset); }

bool is_digit(std::uint8_t c) { return c >= '0' && c <= '9'; }
bool is_row_end(std::uint8_t c) { return c == ' ' || c == '\r' || c == '\n'; }

// Does no checking: fixed_row passes only bytes it has found to be digits. Its ten digits fit
// easily in 64 bits, and its five, at most 99999, in the 32 bits of the generation.
std::uint64_t digits_value(const std::uint8_t* digits, std::size_t count) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < count; ++i) v = v * 10 + (digits[i] - '0');
  return v;
}

// One table row as written nearly everywhere, "oooooooooo ggggg n" and two
// bytes of line end, read without the tokenizer: a large table is
// hundreds of thousands of rows. pos moves past the type letter; none, and
// pos unchanged, for any other form, which the tokenizer then reads.
struct Row {
  std::uint64_t offset;
  std::uint32_t generation;
  std::uint8_t type;
};
std::optional<Row> fixed_row(ObjectParser& parser) {
  const base::ByteSpan bytes = parser.data();
  const std::size_t at = parser.pos();
  // The subtraction counts on pos not being past the end. A last row with fewer than 20 bytes left
  // goes to the tokenizer.
  if (bytes.size() - at < 20) return std::nullopt;
  const std::uint8_t* r = bytes.data() + at;
  for (std::size_t i = 0; i < 10; ++i) {
    if (!is_digit(r[i])) return std::nullopt;
  }
  // The byte after the type letter must end the token, so a longer word starting with n or f is
  // not taken for a type. The twentieth byte is not looked at.
  if (r[10] != ' ' || r[16] != ' ' || (r[17] != 'n' && r[17] != 'f') || !is_row_end(r[18])) return std::nullopt;
  for (std::size_t i = 11; i < 16; ++i) {
    if (!is_digit(r[i])) return std::nullopt;
  }
  // Stops before the line end, which the caller's next skip_space_and_comments consumes.
  parser.set_pos(at + 18);
  return Row{digits_value(r, 10), static_cast<std::uint32_t>(digits_value(r + 11, 5)), r[17]};
}

// Takes subsections, each a header of two integers followed by its rows, until the trailer keyword
// ends the table. Entries are added as they are read, so those before a bad row are already in map
// when an error is returned.
base::Result<XrefSectionInfo, Error> read_table(ObjectParser& parser, XrefTable& map) {
  for (;;) {
    parser.skip_space_and_comments();
    if (parser.eat_keyword("trailer")) {
      VL_TRY(Object trailer, parser.parse_object());
      const Dictionary* dict = trailer.as_dict();
      if (!dict) return base::err(parser.error("trailer is not a dictionary"));
      return XrefSectionInfo{*dict, false};
    }
    auto first = parser.parse_object();
    if (!first.ok() || first->kind() != Object::Kind::Integer) {
      return base::err(parser.error("bad xref subsection header"));
    }
    auto count = parser.parse_object();
    if (!count.ok() || count->kind() != Object::Kind::Integer) {
      return base::err(parser.error("bad xref subsection header"));
    }
    const std::int64_t f = *first->as_i64();
    const std::int64_t c = *count->as_i64();
    // Checked before any row is read: the range check keeps f + i within 32 bits, and the entry
    // cap bounds the loop whatever count the header claims.
    if (!is_valid_range(f, c) || c > kMaxXrefSubsectionEntries) {
      return base::err(parser.error("invalid xref object range"));
    }
    for (std::int64_t i = 0; i < c; ++i) {
      parser.skip_space_and_comments();
      if (const std::optional<Row> row = fixed_row(parser)) {
        // An in-use row at offset 0 adds no entry, but it still uses up its object number, so the
        // rows after it keep theirs.
        if (row->type == 'n' && row->offset == 0) continue;
        const std::uint16_t generation = clamp_generation(row->generation);
        map.add(static_cast<std::uint32_t>(f + i),
                row->type == 'n' ? XrefEntry::in_file(row->offset, generation) : XrefEntry::free(generation));
        continue;
      }
      // Rows of any other layout are taken as three tokens, however they are spaced.
      base::ByteSpan fields[3];
      for (base::ByteSpan& field : fields) {
        parser.skip_space_and_comments();
        field = parser.read_token();
      }
      const auto offset = detail::parse_unsigned<std::uint64_t>(fields[0], true);
      // An unreadable generation counts as 0, whereas an unreadable offset makes an in-use row an
      // error. A free row's first field is not used.
      const std::uint16_t generation =
          clamp_generation(detail::parse_unsigned<std::uint32_t>(fields[1], true).value_or(0));
      const base::ByteSpan type = fields[2];
      XrefEntry entry;
      if (type.size() == 1 && type[0] == 'n' && offset) {
        if (*offset == 0) continue;
        entry = XrefEntry::in_file(*offset, generation);
      } else if (type.size() == 1 && type[0] == 'f') {
        entry = XrefEntry::free(generation);
      } else {
        return base::err(parser.error("bad xref entry"));
      }
      map.add(static_cast<std::uint32_t>(f + i), entry);
    }
  }
}

}  // namespace

base::Result<XrefSectionInfo, Error> Document::read_xref_section(std::uint64_t offset, XrefTable& map) const {
  const base::ByteSpan bytes(*data_);
  // An offset past the end becomes the end, so the narrowing to size_t cannot wrap to some other
  // position in the file.
  const std::size_t off = static_cast<std::size_t>(std::min<std::uint64_t>(offset, bytes.size()));
  ObjectParser parser(bytes, off);
  if (parser.eat_keyword("xref")) return read_table(parser, map);

  VL_TRY(auto parsed, parse_indirect_object_shared(data_, off, detail::kNoLength));
  const Stream* stream = parsed.object.as_stream();
  if (!stream) return base::err(syntax_at("expected xref table or stream", offset));
  const Dictionary& dict = stream->dict;
  const Object* type = dict.get(names::kType);
  if (!type || !type->is_name(names::kXRef)) {
    return base::err(syntax_at("stream at startxref is not /Type /XRef", offset));
  }

  std::vector<std::size_t> widths;
  if (const auto* w = dict.get_array(names::kW)) {
    for (const Object& e : *w) {
      // Anything but an integer counts as 0, and the clamp keeps negative widths out of the
      // unsigned sizes.
      widths.push_back(
          static_cast<std::size_t>(std::clamp<std::int64_t>(e.as_i64().value_or(0), 0, kMaxXrefFieldWidth)));
    }
  }
  if (widths.size() < 3) return base::err(syntax_at("xref stream /W invalid", offset));
  const std::int64_t size = std::max<std::int64_t>(dict.get_i64(names::kSize).value_or(0), 0);
  std::vector<std::int64_t> index;
  if (const auto* idx = dict.get_array(names::kIndex)) {
    for (const Object& e : *idx) {
      if (auto v = e.as_i64()) index.push_back(*v);
    }
  } else {
    // Without /Index the rows number the objects from 0 up to /Size.
    index = {0, size};
  }
  const std::size_t row_width = widths[0] + widths[1] + widths[2];
  // The row count below divides by this width.
  if (row_width == 0) return base::err(syntax_at("xref stream row width 0", offset));

  // Saturating keeps a huge product from wrapping to a tiny limit; the document's own decode limit
  // still applies if it is lower.
  const std::uint64_t limit = std::min(saturating_mul(kMaxXrefStreamRows, row_width), decode_limit_);
  // Strict: rows before a damaged spot would stand for the whole section
  // and hide the damage from the repair.
  VL_TRY(base::ByteVec decoded, stream->decoded_content_strict(limit));
  // A partial row at the end is dropped: 23 bytes at width 5 give 4 rows.
  const std::size_t rows = decoded.size() / row_width;
  std::size_t row = 0;
  // A leftover value without a partner is ignored. row is not reset between pairs, because the
  // subsections share one run of rows.
  for (std::size_t k = 0; k + 1 < index.size(); k += 2) {
    const std::int64_t first = index[k];
    const std::int64_t count = index[k + 1];
    if (!is_valid_range(first, count)) return base::err(syntax_at("invalid xref object range", offset));
    // Stops at the end of the data when the pairs claim more rows than were decoded.
    for (std::int64_t i = 0; i < count && row < rows; ++i, ++row) {
      const base::ByteSpan r = base::ByteSpan(decoded).subspan(row * row_width, row_width);
      // A type field of width 0 means type 1. With widths 1 2 1, the row 01 01 F4 00 is an object
      // at offset 500, generation 0.
      const std::uint64_t kind = widths[0] == 0 ? 1 : read_field(r, 0, widths[0]);
      const std::uint64_t second = read_field(r, widths[0], widths[1]);
      const std::uint64_t third = read_field(r, widths[0] + widths[1], widths[2]);
      const auto number = static_cast<std::uint32_t>(first + i);
      constexpr std::uint64_t kMaxU32 = std::numeric_limits<std::uint32_t>::max();
      if (kind == 0) {
        map.add(number, XrefEntry::free(clamp_generation(third)));
      } else if (kind == 1) {
        if (second != 0) map.add(number, XrefEntry::in_file(second, clamp_generation(third)));
      } else if (kind == 2) {
        // For type 2 the fields are the object stream's number and the index within it. Types
        // above 2 add nothing, though their row is still consumed.
        map.add(number, XrefEntry::in_object_stream(static_cast<std::uint32_t>(std::min(second, kMaxU32)),
                                                    static_cast<std::uint32_t>(std::min(third, kMaxU32))));
      }
    }
  }
  return XrefSectionInfo{dict, true};
}

}  // namespace vl::cos
