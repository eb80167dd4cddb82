/*
 * Serializes cross-reference data in either of two forms, appending bytes to the caller's buffer.
 * The table form writes fixed-width text rows and leaves startxref to a separate call. The stream
 * form registers its own entry, measures the field widths over all entries, then packs, predicts
 * and compresses the rows and ends with startxref itself. Both forms split the entries into runs
 * of consecutive numbers, so entries must arrive in ascending order for the runs to be as long as
 * possible.
 */
#include "writing/xref_writer.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "cos/names.hpp"
#include "cos/writer.hpp"

namespace vl::cos::detail {

namespace {

constexpr std::uint16_t kHeadGeneration = 65535;
// PNG Up on every row: a byte 2, then each byte minus the one above it.
constexpr std::uint8_t kPngUpFilter = 2;
constexpr std::int64_t kPngUpPredictor = 12;

void append(std::string_view text, base::ByteVec& out) { out.insert(out.end(), text.begin(), text.end()); }

// Pads on the left with zeros: 17 at width 10 gives 0000000017. A longer value is written whole,
// and 24 characters hold any 64-bit number.
void append_padded(std::uint64_t value, int width, base::ByteVec& out) {
  std::array<char, 24> digits{};
  const auto res = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  const auto len = static_cast<int>(res.ptr - digits.data());
  for (int i = len; i < width; ++i) out.push_back('0');
  out.insert(out.end(), digits.data(), res.ptr);
}

void append_decimal(std::uint64_t value, base::ByteVec& out) { append_padded(value, 0, out); }

// (type, second field, third field) of one stream row.
std::tuple<std::uint8_t, std::uint64_t, std::uint64_t> stream_fields(const XrefEntry& e) {
  switch (e.kind) {
    case XrefEntry::kInFile: return {1, e.position, e.generation};
    case XrefEntry::kInObjectStream: return {2, e.stream_number, e.position};
    default: return {0, 0, e.generation};
  }
}

void append_big_endian(std::uint64_t value, int width, base::ByteVec& out) {
  for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

int field_width(std::uint64_t value) {
  // The value 255 has 8 bits and needs 1 byte, 256 has 9 and needs 2. Zero has no bits but still
  // gets a byte.
  const int bits = std::bit_width(value);
  return bits == 0 ? 1 : (bits + 7) / 8;
}

void write_xref_table(base::ByteVec& out, std::span<const XrefRow> rows, bool with_zero) {
  append("xref\n", out);
  const XrefRow head{0, 0, kHeadGeneration, false};
  const std::size_t total = rows.size() + (with_zero ? 1 : 0);
  if (total == 0) {
    append("0 0\n", out);
    return;
  }
  auto row_at = [&](std::size_t i) -> const XrefRow& {
    if (with_zero) return i == 0 ? head : rows[i - 1];
    return rows[i];
  };
  std::size_t start = 0;
  while (start < total) {
    // With the head and rows 1, 2 and 5, the subsections are "0 3" and "5 1". 1ULL widens the sum
    // so that the highest number cannot wrap to 0.
    std::size_t end = start + 1;
    while (end < total && row_at(end).number == row_at(end - 1).number + 1ULL) ++end;
    append_decimal(row_at(start).number, out);
    out.push_back(' ');
    append_decimal(end - start, out);
    out.push_back('\n');
    for (std::size_t i = start; i < end; ++i) {
      const XrefRow& row = row_at(i);
      append_padded(row.offset, 10, out);
      out.push_back(' ');
      append_padded(row.generation, 5, out);
      // The space before the newline brings a row to the 20 bytes the format fixes, as long as the
      // offset fits 10 digits.
      append(row.in_use ? " n \n" : " f \n", out);
    }
    start = end;
  }
}

void write_xref_stream(base::ByteVec& out, std::uint64_t base_offset, Dictionary& trailer, XrefTable entries,
                       std::uint32_t stream_number) {
  // Taken before anything is appended, since the stream's own entry and startxref both need the
  // offset where its object begins.
  const std::uint64_t position = base_offset + out.size();
  entries.set(stream_number, XrefEntry::in_file(position, 0));
  if (!trailer.contains_key(names::kPrev)) entries.add(0, XrefEntry::free(kHeadGeneration));

  // All rows share these widths, so the stream's own entry must already be in the table when they
  // are measured.
  int w2 = 1;
  int w3 = 1;
  for (const auto& [number, entry] : entries) {
    const auto [type, second, third] = stream_fields(entry);
    w2 = std::max(w2, field_width(second));
    w3 = std::max(w3, field_width(third));
  }
  const std::size_t row_width = 1 + static_cast<std::size_t>(w2 + w3);

  base::ByteVec predicted;
  predicted.reserve(entries.size() * (row_width + 1));
  // The first row has none above it and is predicted against zeros.
  base::ByteVec previous(row_width, 0);
  base::ByteVec row;
  row.reserve(row_width);
  // Runs of consecutive numbers: (first number, count).
  std::vector<std::pair<std::uint32_t, std::uint64_t>> runs;
  for (const auto& [number, entry] : entries) {
    const auto [type, second, third] = stream_fields(entry);
    row.clear();
    row.push_back(type);
    append_big_endian(second, w2, row);
    append_big_endian(third, w3, row);
    predicted.push_back(kPngUpFilter);
    // The difference wraps modulo 256: 1 below 2 is stored as 255.
    for (std::size_t i = 0; i < row_width; ++i) predicted.push_back(static_cast<std::uint8_t>(row[i] - previous[i]));
    std::swap(previous, row);

    // Numbers 3, 4, 5, 9 give the runs (3, 3) and (9, 1).
    if (!runs.empty() && number == runs.back().first + runs.back().second) {
      ++runs.back().second;
    } else {
      runs.emplace_back(number, 1);
    }
  }
  Object::Array index;
  for (const auto& [first, count] : runs) {
    index.emplace_back(static_cast<std::int64_t>(first));
    index.emplace_back(static_cast<std::int64_t>(count));
  }

  const Object size(static_cast<std::int64_t>(stream_number) + 1);
  // Keys set on the copy stay out of the caller's trailer; only /Size is set there too.
  Dictionary dict = trailer;
  dict.set(names::kType, Object::name(names::kXRef));
  dict.set(names::kSize, size);
  dict.set(names::kW, Object(Object::Array{Object(1), Object(w2), Object(w3)}));
  dict.set(names::kIndex, Object(std::move(index)));
  Stream stream = Stream::new_compressed(std::move(dict), predicted);
  // Readers need these to undo the prediction after decompressing. /Columns leaves out the filter
  // byte.
  stream.dict.set(
      names::kDecodeParms,
      Object(Dictionary::from_iter({{cos::names::kPredictor, Object(kPngUpPredictor)},
                                    {cos::names::kColumns, Object(static_cast<std::int64_t>(row_width))}})));
  trailer.set(names::kSize, size);

  writer::write_indirect(stream_number, 0, Object(std::move(stream)), out);
  write_startxref(out, position);
}

void write_startxref(base::ByteVec& out, std::uint64_t offset) {
  append("startxref\n", out);
  append_decimal(offset, out);
  append("\n%%EOF\n", out);
}

}  // namespace vl::cos::detail
