/*
 * Builds a ZIP archive in memory. Each add() appends a header, the name and the data to one
 * buffer, and the matching directory record to a second one. finish() joins the two and closes
 * with the end record, so it must come last and uses up the writer. Sizes and offsets are 32-bit
 * and the entry count 16-bit, and add() refuses what would outgrow its limits before it writes
 * anything.
 */
#include "office/zip.hpp"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace vl::office::zip {
namespace {

constexpr std::uint16_t kVersion = 20;
constexpr std::uint16_t kUtf8Name = 0x0800;
constexpr std::uint16_t kDosDate = 0x0021;  // 1980-01-01
constexpr int kLevel = 6;

// Low byte first, as ZIP wants; higher bits are dropped silently, so callers must check the range.
void put16(base::ByteVec& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(base::ByteVec& out, std::uint64_t v) {
  put16(out, static_cast<std::uint32_t>(v & 0xFFFF));
  put16(out, static_cast<std::uint32_t>((v >> 16) & 0xFFFF));
}

// Raw deflate (no zlib header or trailer), fed in pieces zlib's 32-bit
// counters can take.
base::ByteVec deflate_raw(base::ByteSpan data) {
  z_stream stream{};
  // The negative window size is what makes zlib leave out its own header and trailer, which a ZIP
  // entry must not contain.
  deflateInit2(&stream, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  // Only a first estimate, from at most 1 GiB of input; the loop enlarges the buffer when needed.
  base::ByteVec out(deflateBound(&stream, static_cast<uLong>(std::min<std::size_t>(data.size(), 1u << 30))) + 64);
  std::size_t in_at = 0;
  std::size_t out_at = 0;
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    const std::size_t in_piece = std::min<std::size_t>(data.size() - in_at, 1u << 30);
    stream.next_in = const_cast<Bytef*>(data.data() + in_at);
    stream.avail_in = static_cast<uInt>(in_piece);
    // Keeps at least 64 KiB free, as deflate cannot go on without output room. Resizing may move
    // the buffer, so next_out is set again after it.
    if (out.size() - out_at < (1u << 16)) out.resize(out.size() * 2 + (1u << 16));
    const std::size_t out_piece = std::min<std::size_t>(out.size() - out_at, 1u << 30);
    stream.next_out = out.data() + out_at;
    stream.avail_out = static_cast<uInt>(out_piece);
    // Z_FINISH goes with the piece that reaches the end of the data, and again with empty pieces
    // until all output is out. Empty input gets it on the first round.
    status = deflate(&stream, in_at + in_piece == data.size() ? Z_FINISH : Z_NO_FLUSH);
    // Whatever zlib did not take is offered again in the next round.
    in_at += in_piece - stream.avail_in;
    out_at += out_piece - stream.avail_out;
  }
  deflateEnd(&stream);
  out.resize(out_at);
  return out;
}

// The header fields local and central headers share, from the version
// needed on.
void put_common(base::ByteVec& out, std::uint16_t method, std::uint32_t crc, std::size_t stored, std::size_t size,
                std::size_t name_size) {
  put16(out, kVersion);
  put16(out, kUtf8Name);
  put16(out, method);
  put16(out, 0);  // time 00:00:00
  put16(out, kDosDate);
  put32(out, crc);
  put32(out, stored);
  put32(out, size);
  put16(out, static_cast<std::uint32_t>(name_size));
  put16(out, 0);  // no extra field
}

}  // namespace

// Starts from zlib's initial value and carries the sum from piece to piece, so the result equals
// that of one pass.
std::uint32_t crc32(base::ByteSpan data) {
  uLong crc = ::crc32(0, nullptr, 0);
  for (std::size_t at = 0; at < data.size();) {
    const std::size_t piece = std::min<std::size_t>(data.size() - at, 1u << 30);
    crc = ::crc32(crc, data.data() + at, static_cast<uInt>(piece));
    at += piece;
  }
  return static_cast<std::uint32_t>(crc);
}

base::Status<std::string> ZipWriter::add(std::string_view name, base::ByteSpan data, bool compress) {
  if (count_ >= kMaxEntries) return base::err(std::string("a ZIP archive holds at most 65535 entries"));
  if (data.size() > kMaxZipBytes || name.size() > 0xFFFF) {
    return base::err(std::string("a ZIP entry may hold at most 4 GiB"));
  }
  // The checksum covers the data before compression, as ZIP requires.
  const std::uint32_t crc = crc32(data);
  base::ByteVec deflated;
  if (compress) deflated = deflate_raw(data);
  const base::ByteSpan stored = compress ? base::ByteSpan(deflated) : data;
  if (stored.size() > kMaxZipBytes) return base::err(std::string("a ZIP entry may hold at most 4 GiB"));
  // The directory's offset must fit too, after every entry and header.
  const std::uint64_t grown = output_.size() + 30 + name.size() + stored.size() + directory_.size() + 46 + name.size();
  if (grown > kMaxZipBytes) return base::err(std::string("the archive would exceed 4 GiB"));

  const std::uint16_t method = compress ? 8 : 0;
  // Must be taken before the header is appended: the directory points at the header's first byte.
  const std::uint64_t offset = output_.size();
  put32(output_, 0x04034b50);
  put_common(output_, method, crc, stored.size(), data.size(), name.size());
  output_.insert(output_.end(), name.begin(), name.end());
  output_.insert(output_.end(), stored.begin(), stored.end());

  put32(directory_, 0x02014b50);
  put16(directory_, kVersion);  // made by: MS-DOS attributes
  put_common(directory_, method, crc, stored.size(), data.size(), name.size());
  put16(directory_, 0);  // comment length
  put16(directory_, 0);  // disk number
  put16(directory_, 0);  // internal attributes
  put32(directory_, 0);  // external attributes
  put32(directory_, offset);
  directory_.insert(directory_.end(), name.begin(), name.end());
  ++count_;
  return base::Unit{};
}

base::ByteVec ZipWriter::finish() && {
  const std::uint64_t directory_offset = output_.size();
  output_.insert(output_.end(), directory_.begin(), directory_.end());
  put32(output_, 0x06054b50);
  put16(output_, 0);  // this disk
  put16(output_, 0);  // disk of the directory
  // Entries on this disk and in total, the same for a single-disk archive.
  put16(output_, count_);
  put16(output_, count_);
  put32(output_, directory_.size());
  put32(output_, directory_offset);
  put16(output_, 0);  // no comment
  return std::move(output_);
}

}  // namespace vl::office::zip
