/*
 * Looks up one table of a font file by its tag and returns a view into the file's bytes, not a
 * copy, so the file must outlive the result.
 */
#include "opentype_table.hpp"

#include "base/big_endian.hpp"

namespace vl::fonts::detail {

namespace {

// Offset table: version, table count, three search fields; then a record
// a table: tag, checksum, offset, length.
constexpr std::size_t kHeaderBytes = 12;
constexpr std::size_t kRecordBytes = 16;

bool is_sfnt_version(std::uint32_t version) {
  return version == 0x00010000 || version == 0x4F54544F /* OTTO */ || version == 0x74727565 /* true */;
}

}  // namespace

std::optional<base::ByteSpan> opentype_table(base::ByteSpan file, std::string_view tag) {
  if (tag.size() != 4 || file.size() < kHeaderBytes || !is_sfnt_version(base::load_u32_be(file.data())))
    return std::nullopt;
  const std::size_t count = base::load_u16_be(file.data() + 4);
  // Dividing the space avoids reading past the end: a file of 44 bytes has room for (44 - 12) / 16
  // = 2 records, so a count of 3 is refused.
  if ((file.size() - kHeaderBytes) / kRecordBytes < count) return std::nullopt;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t record = kHeaderBytes + i * kRecordBytes;
    if (base::as_chars(file.subspan(record, 4)) != tag) continue;
    const std::size_t offset = base::load_u32_be(file.data() + record + 8);
    const std::size_t length = base::load_u32_be(file.data() + record + 12);
    // The first test keeps the subtraction from wrapping. Comparing the length with what remains
    // avoids a sum that could overflow.
    if (offset > file.size() || length > file.size() - offset) return std::nullopt;
    return file.subspan(offset, length);
  }
  return std::nullopt;
}

}  // namespace vl::fonts::detail
