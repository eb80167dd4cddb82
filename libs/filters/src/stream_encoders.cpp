/*
 * Encodes data piece by piece, as zlib data or as ASCII85, and appends the result to a buffer the
 * caller passes in. Both writers carry state from one write to the next, so output may lag behind
 * the input until finish is called. Ascii85Writer clears its state in finish, but a FlateWriter's
 * stream is not reset there, so it produces a single zlib stream.
 */
#include "filters/stream_encoders.hpp"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>

namespace vl::filters {

namespace {

constexpr int kLevel = 6;
constexpr std::size_t kOutChunk = 64 * 1024;
constexpr std::size_t kLineLength = 75;

}  // namespace

struct FlateWriter::Stream {
  z_stream z{};
};

FlateWriter::FlateWriter() : stream_(std::make_unique<Stream>()) {
  // Only allocation can fail with these fixed parameters.
  if (deflateInit(&stream_->z, kLevel) != Z_OK) throw std::bad_alloc();
}

FlateWriter::~FlateWriter() { deflateEnd(&stream_->z); }

void FlateWriter::write(base::ByteSpan in, base::ByteVec& out) { run(in, out, false); }

void FlateWriter::finish(base::ByteVec& out) { run({}, out, true); }

void FlateWriter::run(base::ByteSpan in, base::ByteVec& out, bool last) {
  z_stream& z = stream_->z;
  std::size_t consumed = 0;
  for (;;) {
    // The count zlib takes is a uInt, so larger input is fed in several pieces.
    const std::size_t in_chunk = std::min<std::size_t>(in.size() - consumed, std::numeric_limits<uInt>::max());
    const std::size_t length = out.size();
    out.resize(length + kOutChunk);
    z.next_in = const_cast<Bytef*>(in.data() + consumed);
    z.avail_in = static_cast<uInt>(in_chunk);
    // The resize may have moved the buffer, so the output pointer is set again on each pass.
    z.next_out = out.data() + length;
    z.avail_out = static_cast<uInt>(kOutChunk);
    const bool all_in = consumed + in_chunk == in.size();
    // Z_FINISH may only accompany the last piece, because deflate accepts no new input after it.
    const int rc = deflate(&z, last && all_in ? Z_FINISH : Z_NO_FLUSH);
    consumed += in_chunk - z.avail_in;
    out.resize(length + kOutChunk - z.avail_out);
    if (rc == Z_STREAM_END) return;
    // Without Z_FINISH, zlib is done for now when it has taken everything
    // and left room in the output.
    if (!last && all_in && z.avail_in == 0 && z.avail_out != 0) return;
  }
}

void Ascii85Writer::put(std::uint8_t c, base::ByteVec& out) {
  out.push_back(c);
  if (++column_ == kLineLength) {
    out.push_back('\n');
    column_ = 0;
  }
}

void Ascii85Writer::group(std::uint32_t value, std::size_t bytes, base::ByteVec& out) {
  // Only a full group shortens to z; one zero byte at the end is written as two exclamation marks.
  if (bytes == 4 && value == 0) return put('z', out);
  std::uint8_t digits[5];
  for (int i = 4; i >= 0; --i, value /= 85) digits[i] = static_cast<std::uint8_t>('!' + value % 85);
  // A partial group of n bytes gives its first n + 1 characters.
  for (std::size_t i = 0; i < bytes + 1; ++i) put(digits[i], out);
}

void Ascii85Writer::write(base::ByteSpan in, base::ByteVec& out) {
  // Five characters for four bytes, one newline for 60 input bytes (75 characters), and a little
  // slack.
  out.reserve(out.size() + in.size() * 5 / 4 + in.size() / 60 + 8);
  std::size_t at = 0;
  while (held_ > 0 && held_ < 4 && at < in.size()) pending_[held_++] = in[at++];
  // Completing the held bytes first keeps the groups the same however the caller splits the input.
  if (held_ == 4) {
    group(std::uint32_t{pending_[0]} << 24 | std::uint32_t{pending_[1]} << 16 | std::uint32_t{pending_[2]} << 8 |
              pending_[3],
          4, out);
    held_ = 0;
  }
  for (; at + 4 <= in.size(); at += 4) {
    group(std::uint32_t{in[at]} << 24 | std::uint32_t{in[at + 1]} << 16 | std::uint32_t{in[at + 2]} << 8 | in[at + 3],
          4, out);
  }
  while (at < in.size()) pending_[held_++] = in[at++];
}

void Ascii85Writer::finish(base::ByteVec& out) {
  if (held_ > 0) {
    std::uint32_t value = 0;
    // Absent bytes count as zero: a lone 0x61 becomes 0x61000000 and is written as @/.
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | (i < held_ ? pending_[i] : 0);
    group(value, held_, out);
    held_ = 0;
  }
  // The end marker bypasses put, so no newline can fall between its two characters.
  out.push_back('~');
  out.push_back('>');
  column_ = 0;
}

}  // namespace vl::filters
