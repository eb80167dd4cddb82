/*
 * Decodes raw deflate data through one entry point with two engines. The fast engine, when asked
 * for, gets the first try, and an empty answer from it hands the whole input to the zlib loop from
 * its first byte. That loop grows its output buffer step by step and returns the bytes decoded so
 * far along with an error for damaged or cut data.
 */
#include "inflate_raw.hpp"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "inflate_fast.hpp"

namespace vl::filters::flate {
namespace {

constexpr std::string_view kName = "FlateDecode";
constexpr std::uint64_t kMinGrowth = 4096;
constexpr std::uint64_t kMaxU64 = std::numeric_limits<std::uint64_t>::max();
constexpr std::size_t kMaxZlibChunk = std::numeric_limits<uInt>::max();

// Ends the zlib stream on every path.
struct ZlibStream {
  // Zeroed because inflateInit2 reads the allocator and input fields; null allocators select
  // zlib's own.
  z_stream z{};
  bool ready = false;
  ZlibStream() { ready = inflateInit2(&z, -15) == Z_OK; }
  ~ZlibStream() {
    if (ready) inflateEnd(&z);
  }
  // A copy would end the same zlib state twice.
  ZlibStream(const ZlibStream&) = delete;
  ZlibStream& operator=(const ZlibStream&) = delete;
};

}  // namespace

namespace detail {

StepResult inflate_raw_zlib(base::ByteSpan input, std::uint64_t limit, std::uint64_t size_hint) {
  ZlibStream stream;
  if (!stream.ready) return filters::detail::corrupt(kName, "deflate decompression error", {});
  z_stream& z = stream.z;
  // One byte past the limit tells a stream of exactly `limit` bytes from a longer one.
  const std::uint64_t cap = limit == kMaxU64 ? limit : limit + 1;
  base::ByteVec out;
  std::size_t length = 0;
  std::size_t consumed = 0;
  for (;;) {
    if (length == out.size()) {
      if (length >= cap) return filters::detail::limit_exceeded(limit);
      // Doubles the buffer or better until the cap cuts in; the hint counts just for the first
      // size. With 10,000 input bytes and no hint the sizes run 20,000, 40,000, 80,000.
      const std::uint64_t growth =
          std::min(std::max({std::uint64_t{out.size()}, filters::detail::saturating_mul(input.size(), 2), kMinGrowth,
                             out.empty() ? size_hint : 0}),
                   cap - length);
      out.resize(out.size() + static_cast<std::size_t>(growth));
    }
    const std::size_t consumed_before = consumed;
    const std::size_t length_before = length;
    const std::size_t in_chunk = std::min(input.size() - consumed, kMaxZlibChunk);
    const std::size_t out_chunk = std::min(out.size() - length, kMaxZlibChunk);
    z.next_in = const_cast<Bytef*>(input.data() + consumed);
    z.avail_in = static_cast<uInt>(in_chunk);
    z.next_out = out.data() + length;
    z.avail_out = static_cast<uInt>(out_chunk);
    const int rc = inflate(&z, Z_NO_FLUSH);
    consumed += in_chunk - z.avail_in;
    length += out_chunk - z.avail_out;
    // Tested before the stream's end, so a stream that finishes one byte over the limit is refused
    // too.
    if (length > limit) return filters::detail::limit_exceeded(limit);
    if (rc == Z_STREAM_END) {
      out.resize(length);
      return out;
    }
    // Z_BUF_ERROR means only that this call could not advance; the tests below tell a full buffer
    // from cut data.
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
      out.resize(length);
      return filters::detail::corrupt(kName, "deflate decompression error", std::move(out));
    }
    const bool progress = consumed != consumed_before || length != length_before;
    // With the buffer full, zlib may still hold output even if the input is used up, so more room
    // comes first.
    if (length == out.size()) continue;
    if (consumed < input.size() && progress) continue;
    out.resize(length);
    return filters::detail::corrupt(kName, "unexpected end of deflate data", std::move(out));
  }
}

}  // namespace detail

StepResult inflate_raw(base::ByteSpan input, std::uint64_t limit, Engine engine, std::uint64_t size_hint) {
  if (engine == Engine::Fast) {
    if (auto whole = detail::inflate_fast(input, limit, size_hint)) return std::move(*whole);
  }
  return detail::inflate_raw_zlib(input, limit, size_hint);
}

}  // namespace vl::filters::flate
