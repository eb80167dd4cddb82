// office::zip::ZipWriter: the ZIP container of office packages, built in
// memory. Entries are stored or raw-deflated, all with one fixed date
// (1980-01-01 00:00), so equal inputs give byte-identical archives. No
// ZIP64: an entry, the archive and the entry count stay within what the
// 32- and 16-bit fields hold, and add refuses what would not.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "base/result.hpp"

namespace vl::office::zip {

// Sizes and offsets are 32-bit fields; the entry count a 16-bit one.
inline constexpr std::uint64_t kMaxZipBytes = 0xFFFF'FFFF;
inline constexpr std::uint32_t kMaxEntries = 0xFFFF;

// The ISO-HDLC CRC-32 that ZIP uses.
std::uint32_t crc32(base::ByteSpan data);

class ZipWriter {
 public:
  // name: a package part name ("word/document.xml"), UTF-8. compress: raw
  // deflate at level 6 (XML parts); else stored (images, already
  // compressed). Refused, with nothing written: "a ZIP entry may hold at
  // most 4 GiB", "the archive would exceed 4 GiB", "a ZIP archive holds at
  // most 65535 entries".
  base::Status<std::string> add(std::string_view name, base::ByteSpan data, bool compress);
  // The archive: the entries, their central directory and its end record.
  base::ByteVec finish() &&;

 private:
  base::ByteVec output_;
  base::ByteVec directory_;
  std::uint32_t count_ = 0;
};

}  // namespace vl::office::zip
