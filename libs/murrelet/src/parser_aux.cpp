/*
 * Turns the structural parts of a PDF file, from its header line to its cross-reference sections,
 * into plain values, keeping no state between calls. For a section, xref_and_trailer first tries
 * xref_table, whose loop alternates subsection_header and table_entry. If the bytes do not begin
 * with a table, it parses an indirect object and hands its stream to xref_stream. Both paths end
 * in the same pair, a table and its trailer dictionary. The row readers rewind the cursor when
 * they fail, and the table loop depends on that.
 */
#include "parser_aux.hpp"

#include <algorithm>
#include <limits>

#include "base/log.hpp"
#include "murrelet/limits.hpp"
#include "parser.hpp"

namespace vl::murrelet::parser {

namespace {

constexpr std::uint64_t kU32Max = std::numeric_limits<std::uint32_t>::max();

Error parse_error(ParseError e) { return Error::parse(e); }

bool is_digit(std::uint8_t b) { return b >= '0' && b <= '9'; }

void skip_spaces(Grammar& g) {
  while (!g.at_end() && g.input()[g.pos()] == ' ') g.seek(g.pos() + 1);
}

struct TableEntry {
  std::uint32_t offset = 0;
  std::uint32_t generation = 0;
  bool in_use = false;
};

// The usual 20-byte row, "oooooooooo ggggg n" and a two-byte ending, read
// in one step with the result and length the general rule gives; none for
// anything else.
std::optional<TableEntry> standard_table_entry(base::ByteSpan row) {
  constexpr std::size_t kRow = 20;
  if (row.size() < kRow || row[10] != ' ' || row[16] != ' ' || (row[17] != 'n' && row[17] != 'f')) return std::nullopt;
  const bool ending = (row[18] == ' ' && (row[19] == '\r' || row[19] == '\n')) || (row[18] == '\r' && row[19] == '\n');
  if (!ending) return std::nullopt;
  // Ten digits reach 9999999999, which needs more than 32 bits, so the sum is kept in 64 and
  // compared with kU32Max at the end. Five generation digits stop at 99999 and fit as they are.
  std::uint64_t offset = 0;
  for (std::size_t k = 0; k < 10; ++k) {
    if (!is_digit(row[k])) return std::nullopt;
    offset = offset * 10 + (row[k] - '0');
  }
  std::uint32_t generation = 0;
  for (std::size_t k = 11; k < 16; ++k) {
    if (!is_digit(row[k])) return std::nullopt;
    generation = generation * 10 + (row[k] - '0');
  }
  if (offset > kU32Max) return std::nullopt;
  return TableEntry{static_cast<std::uint32_t>(offset), generation, row[17] == 'n'};
}

// offset SP generation SP (n|f) and one of the accepted entry endings.
std::optional<TableEntry> table_entry(Grammar& g) {
  const std::size_t start = g.pos();
  if (auto standard = standard_table_entry(g.input().subspan(std::min(start, g.input().size())))) {
    g.seek(start + 20);
    return standard;
  }
  TableEntry e;
  auto offset = g.unsigned_number(kU32Max);
  // Failures return the cursor to the start of the row, so that a line such as "5 2" that turns
  // out to be the next subsection header can be read again by subsection_header.
  if (!offset || !g.tag(" ")) return g.seek(start), std::nullopt;
  auto generation = g.unsigned_number(kU32Max);
  if (!generation || !g.tag(" ")) return g.seek(start), std::nullopt;
  if (g.tag("n")) {
    e.in_use = true;
  } else if (!g.tag("f")) {
    return g.seek(start), std::nullopt;
  }
  // Two-byte endings are tried before the one-byte ones: matching "\r" first on "\r\n" would leave
  // the "\n" in front of the next row.
  if (!(g.tag(" \r") || g.tag(" \n") || g.tag("\r\n") || g.tag("\n") || g.tag("\r"))) {
    return g.seek(start), std::nullopt;
  }
  e.offset = static_cast<std::uint32_t>(*offset);
  e.generation = static_cast<std::uint32_t>(*generation);
  return e;
}

// "first count", an optional space and an end of line.
std::optional<std::uint64_t> subsection_header(Grammar& g) {
  const std::size_t start = g.pos();
  auto first = g.unsigned_number(std::numeric_limits<std::uint64_t>::max());
  // The count must be present but its value is dropped. xref_table reads rows until one does not
  // parse, so "0 3" followed by five rows gives objects 0 to 4.
  if (!first || !g.tag(" ") || !g.unsigned_number(std::numeric_limits<std::uint64_t>::max())) {
    return g.seek(start), std::nullopt;
  }
  g.tag(" ");
  if (!g.end_of_line()) return g.seek(start), std::nullopt;
  return first;
}

// Classic table; nullopt when the bytes do not start with a table.
std::optional<Result<std::pair<Xref, Dictionary>>> xref_table(base::ByteSpan file, std::size_t offset) {
  Grammar g(file, offset);
  // A missing keyword yields nullopt and lets xref_and_trailer try a stream; from here on a
  // failure is final.
  if (!g.tag("xref")) return std::nullopt;
  g.tag(" ");
  if (!g.end_of_line()) return Result<std::pair<Xref, Dictionary>>(base::err(parse_error(ParseError::InvalidXref)));
  Xref table;
  Xref::Entries::Entries rows;
  bool any = false;
  while (auto first = subsection_header(g)) {
    any = true;
    std::uint64_t index = 0;
    std::uint64_t skipped = 0;
    while (auto entry = table_entry(g)) {
      // The number comes from the row's position: the third row under a header starting at 10 is
      // object 12. Unsigned wrap-around past 64 bits shows as a number below the first.
      const std::uint64_t number = *first + index;
      const bool overflow = number < *first;
      // Advanced before the skips below, so a dropped row still uses up its number and the rows
      // after it keep theirs.
      ++index;
      // The entry stores a 16-bit generation; a larger one is dropped here, since the cast below
      // would turn it into a different number.
      if (entry->in_use && entry->generation > 0xFFFF) continue;
      if (overflow || number > kU32Max) {
        ++skipped;
        continue;
      }
      // A free row stays in the table so that, merged with older sections,
      // it hides the copy an older revision still lists.
      rows.emplace_back(static_cast<std::uint32_t>(number),
                        entry->in_use ? XrefEntry::normal(entry->offset, static_cast<std::uint16_t>(entry->generation))
                                      : XrefEntry::free());
    }
    if (skipped > 0) {
      VL_LOG(Warn, "murrelet::parser",
             "cross-reference subsection starting at " << *first << " has " << skipped
                                                       << (skipped == 1 ? " entry" : " entries")
                                                       << " with an object number beyond u32; skipping");
    }
  }
  if (!any) return Result<std::pair<Xref, Dictionary>>(base::err(parse_error(ParseError::InvalidXref)));
  table.insert_all(std::move(rows));
  g.space();
  if (!g.tag("trailer")) return Result<std::pair<Xref, Dictionary>>(base::err(parse_error(ParseError::InvalidTrailer)));
  g.space();
  Dictionary trailer;
  if (g.dictionary(trailer, kMaxObjectNesting - 1) != Outcome::Value) {
    return Result<std::pair<Xref, Dictionary>>(base::err(parse_error(ParseError::InvalidTrailer)));
  }
  const Object* size = trailer.find("Size");
  const std::int64_t* size_value = size ? size->get_if<std::int64_t>() : nullptr;
  // The narrowing below is reached with a value from 0 to 4294967295. A missing, non-integer,
  // negative or larger /Size makes the trailer invalid, whereas xref_stream clamps it.
  if (!size_value || *size_value < 0 || static_cast<std::uint64_t>(*size_value) > kU32Max) {
    return Result<std::pair<Xref, Dictionary>>(base::err(parse_error(ParseError::InvalidTrailer)));
  }
  table.size = static_cast<std::uint32_t>(*size_value);
  return Result<std::pair<Xref, Dictionary>>(std::make_pair(std::move(table), std::move(trailer)));
}

// Big-endian field of `width` bytes, keeping the low 32 bits.
std::uint32_t read_field(base::ByteSpan data, std::size_t& pos, std::int64_t width) {
  std::uint32_t v = 0;
  // Shifting drops what passes bit 31: the five bytes 01 02 03 04 05 give 0x02030405. A width of 0
  // reads nothing and gives 0. There is no bounds check here; xref_stream compares the row count
  // with the data size beforehand.
  for (std::int64_t i = 0; i < width; ++i) v = (v << 8) | data[pos++];
  return v;
}

}  // namespace

std::optional<std::string> header(base::ByteSpan bytes) {
  Grammar g(bytes);
  if (!g.tag("%PDF-")) return std::nullopt;
  // The cursor stays just past "%PDF-" while p runs ahead, so the version is the span between
  // them: "%PDF-1.7" gives "1.7".
  std::size_t p = g.pos();
  while (p < bytes.size() && (is_digit(bytes[p]) || bytes[p] == '.')) ++p;
  return std::string(base::as_chars(bytes.subspan(g.pos(), p - g.pos())));
}

std::optional<base::ByteVec> binary_mark(base::ByteSpan bytes) {
  if (bytes.empty() || bytes[0] != '%') return std::nullopt;
  std::size_t p = 1;
  while (p < bytes.size() && bytes[p] != '\r' && bytes[p] != '\n') ++p;
  if (p >= bytes.size()) return std::nullopt;
  return base::ByteVec(bytes.begin() + 1, bytes.begin() + static_cast<std::ptrdiff_t>(p));
}

std::optional<std::int64_t> xref_start(base::ByteSpan tail) {
  Grammar g(tail);
  if (!g.tag("startxref")) return std::nullopt;
  g.tag(" ");
  if (!g.end_of_line()) return std::nullopt;
  skip_spaces(g);
  Object offset;
  if (g.integer(offset) != Outcome::Value) return std::nullopt;
  skip_spaces(g);
  if (!g.end_of_line() || !g.tag("%%EOF")) return std::nullopt;
  return *offset.get_if<std::int64_t>();
}

Result<std::pair<Xref, Dictionary>> xref_and_trailer(base::ByteSpan file, std::size_t offset,
                                                     const LengthResolver& length,
                                                     std::optional<std::uint64_t> memory_limit) {
  if (auto table = xref_table(file, offset)) return std::move(*table);
  const StreamContext context{length, std::nullopt, false};
  auto object = indirect_object(file, offset, std::nullopt, context);
  if (!object.ok()) return base::err(parse_error(ParseError::InvalidXref));
  Stream* stream = object.value().second.get_if<Stream>();
  if (!stream) return base::err(parse_error(ParseError::InvalidXref));
  return xref_stream(std::move(*stream), memory_limit);
}

Result<std::pair<Xref, Dictionary>> xref_stream(Stream stream, std::optional<std::uint64_t> limit) {
  const Error invalid = parse_error(ParseError::InvalidXref);
  if (stream.dict.has("Filter")) VL_CHECK(stream.decompress(limit));
  const Dictionary& dict = stream.dict;
  const Object* size_object = dict.find("Size");
  const std::int64_t* size = size_object ? size_object->get_if<std::int64_t>() : nullptr;
  if (!size) return base::err(invalid);
  Xref table;
  // Out-of-range sizes are clamped: -5 becomes 0 and 5000000000 becomes 4294967295. The unclamped
  // value still serves as the row count when /Index is not usable.
  table.size = static_cast<std::uint32_t>(std::clamp<std::int64_t>(*size, 0, kU32Max));

  std::vector<std::pair<std::int64_t, std::int64_t>> sections;
  const Object* index = dict.find("Index");
  const Object::Array* index_items = index ? index->get_if<Object::Array>() : nullptr;
  bool all_integers = index_items != nullptr;
  if (index_items) {
    for (const Object& o : *index_items) all_integers = all_integers && o.is(Object::Kind::Integer);
  }
  // The items are pairs of first number and count, and an odd last item is ignored. An absent
  // /Index, or one with a non-integer item, counts as one section from 0 to Size - 1.
  if (all_integers) {
    for (std::size_t i = 0; i + 1 < index_items->size(); i += 2) {
      sections.emplace_back(*(*index_items)[i].get_if<std::int64_t>(), *(*index_items)[i + 1].get_if<std::int64_t>());
    }
  } else {
    sections.emplace_back(0, *size);
  }
  std::uint64_t total = 0;
  for (const auto& [first, count] : sections) {
    if (count < 0) return base::err(invalid);
    if (total + static_cast<std::uint64_t>(count) < total) return base::err(invalid);
    total += static_cast<std::uint64_t>(count);
  }

  const Object* w_object = dict.find("W");
  const Object::Array* w = w_object ? w_object->get_if<Object::Array>() : nullptr;
  if (!w || w->size() < 3) return base::err(invalid);
  std::int64_t widths[3];
  for (std::size_t i = 0; i < w->size(); ++i) {
    if (!(*w)[i].is(Object::Kind::Integer)) return base::err(invalid);
  }
  for (int i = 0; i < 3; ++i) {
    widths[i] = *(*w)[static_cast<std::size_t>(i)].get_if<std::int64_t>();
    if (widths[i] < 0 || widths[i] > 8) return base::err(invalid);
  }
  const std::int64_t row = widths[0] + widths[1] + widths[2];
  if (row == 0) return base::err(invalid);
  const base::ByteVec& data = stream.content;
  // Dividing the data size keeps a huge total from overflowing a product. Passing means that all
  // rows fit in the data, so the read_field calls below stay inside it: widths 1, 2, 1 and 40
  // bytes allow 10 rows.
  if (data.size() / static_cast<std::uint64_t>(std::max<std::int64_t>(row, 3)) < total) return base::err(invalid);

  std::size_t pos = 0;
  Xref::Entries::Entries rows;
  for (const auto& [first, count] : sections) {
    for (std::int64_t i = 0; i < count; ++i) {
      // All three fields are read before any test, since a row that is then skipped must still
      // move pos to the next one. With no type field, every row counts as type 1.
      const std::uint32_t type = widths[0] == 0 ? 1 : read_field(data, pos, widths[0]);
      const std::uint32_t field2 = read_field(data, pos, widths[1]);
      const std::uint32_t field3 = read_field(data, pos, widths[2]);
      // Rows whose number is negative or beyond 32 bits cannot be entered.
      const std::int64_t number = first + i;
      if (first > std::numeric_limits<std::int64_t>::max() - i || number < 0 ||
          static_cast<std::uint64_t>(number) > kU32Max) {
        continue;
      }
      const auto n = static_cast<std::uint32_t>(number);
      if (type == 0) {
        rows.emplace_back(n, XrefEntry::free());
      } else if (type == 1) {
        rows.emplace_back(n, XrefEntry::normal(field2, static_cast<std::uint16_t>(widths[2] == 0 ? 0 : field3)));
      } else if (type == 2) {
        rows.emplace_back(n, XrefEntry::compressed(field2, static_cast<std::uint16_t>(field3)));
      }
    }
  }
  table.insert_all(std::move(rows));
  // size, index_items and w point into this dictionary, so the move comes after their last use.
  Dictionary trailer = std::move(stream.dict);
  trailer.remove("Length");
  trailer.remove("W");
  trailer.remove("Index");
  return std::make_pair(std::move(table), std::move(trailer));
}

}  // namespace vl::murrelet::parser
