// Writers of the cross-reference data that close a saved file or an
// update: the classic table and the cross-reference stream, each followed
// by startxref and %%EOF.
#pragma once

#include <cstdint>
#include <span>

#include "base/bytes.hpp"
#include "cos/document.hpp"

namespace vl::cos::detail {

// One row of a classic table; rows are passed ordered by number.
struct XrefRow {
  std::uint32_t number = 0;
  std::uint64_t offset = 0;  // 0 for a free row
  std::uint16_t generation = 0;
  bool in_use = true;
};

// Bytes the significant bits of value need; at least 1.
int field_width(std::uint64_t value);

// "xref\n" and the rows in subsections of consecutive numbers; with_zero
// puts the free head entry of object 0 before them. No rows: "0 0\n".
void write_xref_table(base::ByteVec& out, std::span<const XrefRow> rows, bool with_zero);

// Writes entries plus the stream's own entry as cross-reference stream
// stream_number (never encrypted), starting at base_offset + out.size() in
// the file, then startxref and %%EOF. Its dictionary is a copy of trailer;
// without /Prev (a full save) the free entry of object 0 is added. trailer
// gets /Size stream_number + 1 as well.
void write_xref_stream(base::ByteVec& out, std::uint64_t base_offset, Dictionary& trailer, XrefTable entries,
                       std::uint32_t stream_number);

// "startxref\n", offset, "\n%%EOF\n".
void write_startxref(base::ByteVec& out, std::uint64_t offset);

}  // namespace vl::cos::detail
