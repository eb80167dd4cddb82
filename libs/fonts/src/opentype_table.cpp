#include "opentype_table.hpp"

#include <cstdint>

namespace vl::fonts::detail {

namespace {

// Offset table: version, table count, three search fields; then a record
// a table: tag, checksum, offset, length.
constexpr std::size_t kHeaderBytes = 12;
constexpr std::size_t kRecordBytes = 16;

std::uint32_t read32(base::ByteSpan bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) | (std::uint32_t{bytes[at + 2]} << 8) |
         std::uint32_t{bytes[at + 3]};
}

bool is_sfnt_version(std::uint32_t version) {
  return version == 0x00010000 || version == 0x4F54544F /* OTTO */ || version == 0x74727565 /* true */;
}

}  // namespace

std::optional<base::ByteSpan> opentype_table(base::ByteSpan file, std::string_view tag) {
  if (tag.size() != 4 || file.size() < kHeaderBytes || !is_sfnt_version(read32(file, 0))) return std::nullopt;
  const std::size_t count = (std::size_t{file[4]} << 8) | file[5];
  if ((file.size() - kHeaderBytes) / kRecordBytes < count) return std::nullopt;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t record = kHeaderBytes + i * kRecordBytes;
    if (base::as_chars(file.subspan(record, 4)) != tag) continue;
    const std::size_t offset = read32(file, record + 8);
    const std::size_t length = read32(file, record + 12);
    if (offset > file.size() || length > file.size() - offset) return std::nullopt;
    return file.subspan(offset, length);
  }
  return std::nullopt;
}

}  // namespace vl::fonts::detail
