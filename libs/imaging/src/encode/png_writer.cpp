// PNG through zlib, the rows deflated by several threads at once: each
// takes a run of rows and ends its part on a byte boundary (a sync flush),
// so that the parts joined make one stream, and their Adler-32 and CRC-32
// sums are combined. A page at 150 dpi is 8 MB of pixels, which one thread
// takes some 30 ms to deflate. Each part's window starts with the bytes
// before it, so the file is the size one stream would make. Rows stay
// unfiltered, as libpng's fast mode wrote them: long runs of one colour
// compress well unfiltered. zlib's level 1 takes a seventh less time than
// level 3 on a page for files some 5 % larger. The rows' Adler-32 sums come
// from libdeflate, whose vector code takes a tenth of zlib's time.
#define ZLIB_CONST  // zlib then takes const input
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "base/big_endian.hpp"
#include "base/parallel_chunks.hpp"
#include "encode/writers.hpp"

namespace vl::imaging::detail {

namespace {

constexpr int kLevel = 1;
// Unfiltered bytes a thread deflates at least: with fewer, priming each
// part's window (32 KiB) and handing parts out cost more than threads gain.
constexpr std::size_t kPartBytes = 1024 * 1024;
constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Deflate with a 32 KiB window and the fastest level's flag. The bytes a part
// primes its window with are the stream's own, so the stream declares no
// preset dictionary.
constexpr std::uint8_t kZlibHeader[] = {0x78, 0x01};
constexpr std::uint8_t kColourRgba = 6;  // also for opaque pictures

struct Part {
  std::size_t first_row = 0;
  std::size_t rows = 0;
  base::ByteVec deflated;
  uLong adler = 0;  // of the part's unfiltered rows
  uLong crc = 0;    // of deflated
  bool ok = false;
};

// Runs deflate with flush until it has taken all input and, for a flush,
// written all output, growing out as needed.
bool pump(z_stream& z, base::ByteVec& out, int flush) {
  for (;;) {
    if (z.avail_out == 0) {
      out.resize(out.size() * 2);
      z.next_out = out.data() + z.total_out;
      z.avail_out = static_cast<uInt>(out.size() - z.total_out);
    }
    const int status = deflate(&z, flush);
    if (status == Z_STREAM_END) return true;
    if (status != Z_OK && !(status == Z_BUF_ERROR && z.avail_out == 0)) return false;
    if (flush != Z_FINISH && z.avail_in == 0 && z.avail_out != 0) return true;
  }
}

constexpr std::uint8_t kFilterNone = 0;
constexpr std::size_t kWindowBytes = std::size_t{1} << MAX_WBITS;

// The window's worth of unfiltered bytes before row first: what a part
// starting there primes its window with, so that it compresses as it would
// have in one stream.
base::ByteVec preceding_bytes(base::ByteSpan rgba, std::size_t pixel_bytes, std::size_t first) {
  base::ByteVec bytes;
  const std::size_t row_bytes = 1 + pixel_bytes;
  const std::size_t rows = std::min(first, (kWindowBytes + row_bytes - 1) / row_bytes);
  bytes.reserve(rows * row_bytes);
  for (std::size_t row = first - rows; row < first; ++row) {
    bytes.push_back(kFilterNone);
    const std::uint8_t* pixels = rgba.data() + row * pixel_bytes;
    bytes.insert(bytes.end(), pixels, pixels + pixel_bytes);
  }
  if (bytes.size() > kWindowBytes) bytes.erase(bytes.begin(), bytes.end() - kWindowBytes);
  return bytes;
}

// Deflates the part's rows as raw deflate data, the last part ending the
// stream and the others on a byte boundary.
void deflate_part(base::ByteSpan rgba, std::size_t width, bool last, Part& part) {
  z_stream z{};
  if (deflateInit2(&z, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
  const std::size_t pixel_bytes = width * 4;
  if (part.first_row > 0) {
    const base::ByteVec window = preceding_bytes(rgba, pixel_bytes, part.first_row);
    if (deflateSetDictionary(&z, window.data(), static_cast<uInt>(window.size())) != Z_OK) {
      deflateEnd(&z);
      return;
    }
  }
  part.deflated.resize(std::max<std::size_t>((1 + pixel_bytes) * part.rows / 16, 4096));
  z.next_out = part.deflated.data();
  z.avail_out = static_cast<uInt>(part.deflated.size());
  part.adler = adler32(0, nullptr, 0);
  bool ok = true;
  // Each row is its filter byte, then its pixels as they are.
  for (std::size_t r = 0; r < part.rows && ok; ++r) {
    const std::uint8_t* pixels = rgba.data() + (part.first_row + r) * pixel_bytes;
    part.adler = libdeflate_adler32(static_cast<std::uint32_t>(part.adler), &kFilterNone, 1);
    part.adler = libdeflate_adler32(static_cast<std::uint32_t>(part.adler), pixels, pixel_bytes);
    z.next_in = &kFilterNone;
    z.avail_in = 1;
    ok = pump(z, part.deflated, Z_NO_FLUSH);
    z.next_in = pixels;
    z.avail_in = static_cast<uInt>(pixel_bytes);
    const bool end = r + 1 == part.rows;
    ok = ok && pump(z, part.deflated, !end ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH);
  }
  part.deflated.resize(z.total_out);
  deflateEnd(&z);
  part.crc = crc32_z(0, part.deflated.data(), part.deflated.size());
  part.ok = ok;
}

// A chunk whose data is already in out from data_start on, after its
// length and type: fills in the length and appends the CRC.
void end_chunk(base::ByteVec& out, std::size_t data_start, uLong crc_of_data) {
  const std::size_t length = out.size() - data_start;
  for (int i = 0; i < 4; ++i) out[data_start - 8 + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
  const uLong type_crc = crc32_z(0, out.data() + data_start - 4, 4);
  base::append_u32_be(out,
                      static_cast<std::uint32_t>(crc32_combine(type_crc, crc_of_data, static_cast<z_off_t>(length))));
}

std::size_t begin_chunk(base::ByteVec& out, const char* type) {
  base::append_u32_be(out, 0);
  out.insert(out.end(), type, type + 4);
  return out.size();
}

}  // namespace

Encoded write_png(std::uint32_t width, std::uint32_t height, base::ByteSpan rgba, std::optional<double> dpi) {
  // A row must also fit one of zlib's 32-bit lengths.
  if (width == 0 || height == 0 || width >= 0x3FFFFFFF || height > 0x7FFFFFFF) {
    return base::err("a PNG file cannot hold " + std::to_string(width) + " × " + std::to_string(height) + " pixels");
  }
  const std::size_t row_bytes = 1 + std::size_t{width} * 4;
  const std::size_t rows_per_part = std::max<std::size_t>(1, kPartBytes / row_bytes);
  std::vector<Part> parts((height + rows_per_part - 1) / rows_per_part);
  try {
    for (std::size_t p = 0; p < parts.size(); ++p) {
      parts[p].first_row = p * rows_per_part;
      parts[p].rows = std::min<std::size_t>(rows_per_part, height - parts[p].first_row);
    }
    base::for_each_chunk(parts.size(), 0,
                         [&](std::size_t p) { deflate_part(rgba, width, p + 1 == parts.size(), parts[p]); });
    for (const Part& part : parts) {
      if (!part.ok) return base::err(std::string("zlib could not compress the PNG file's pixels"));
    }

    std::size_t deflated = 0;
    for (const Part& part : parts) deflated += part.deflated.size();
    base::ByteVec out;
    out.reserve(deflated + 64);
    out.insert(out.end(), std::begin(kSignature), std::end(kSignature));
    std::size_t start = begin_chunk(out, "IHDR");
    base::append_u32_be(out, width);
    base::append_u32_be(out, height);
    out.insert(out.end(), {8, kColourRgba, 0, 0, 0});
    end_chunk(out, start, crc32_z(0, out.data() + start, out.size() - start));

    if (dpi) {
      // Pixels per metre on both axes, the unit byte 1 (metres).
      const auto per_metre = static_cast<std::uint32_t>(std::clamp(std::lround(*dpi / 0.0254), 1L, 0x7FFFFFFFL));
      start = begin_chunk(out, "pHYs");
      base::append_u32_be(out, per_metre);
      base::append_u32_be(out, per_metre);
      out.push_back(1);
      end_chunk(out, start, crc32_z(0, out.data() + start, out.size() - start));
    }

    start = begin_chunk(out, "IDAT");
    out.insert(out.end(), std::begin(kZlibHeader), std::end(kZlibHeader));
    uLong crc = crc32_z(0, kZlibHeader, sizeof kZlibHeader);
    uLong adler = adler32(0, nullptr, 0);
    for (const Part& part : parts) {
      out.insert(out.end(), part.deflated.begin(), part.deflated.end());
      crc = crc32_combine(crc, part.crc, static_cast<z_off_t>(part.deflated.size()));
      adler = adler32_combine(adler, part.adler, static_cast<z_off_t>(part.rows * row_bytes));
    }
    const std::size_t adler_at = out.size();
    base::append_u32_be(out, static_cast<std::uint32_t>(adler));
    crc = crc32_combine(crc, crc32_z(0, out.data() + adler_at, 4), 4);
    end_chunk(out, start, crc);

    start = begin_chunk(out, "IEND");
    end_chunk(out, start, crc32_z(0, nullptr, 0));
    return out;
  } catch (const std::bad_alloc&) {
    return base::err(std::string("no memory for the PNG file"));
  }
}

}  // namespace vl::imaging::detail
