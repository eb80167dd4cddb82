/*
 * Inflates zlib data and keeps whatever came out before a fault. A first pass expects a zlib
 * header; if it fails with no output, a second pass skips two bytes and reads raw deflate. Both
 * passes share one helper, which returns its error as text for the caller to log, so no failure
 * reaches the caller of flate_decode().
 */
#include "decoders/flate.hpp"

#include <zlib.h>

#include <algorithm>
#include <new>
#include <string>

#include "base/log.hpp"

namespace vl::murrelet::detail {

namespace {

constexpr const char* kTarget = "murrelet::object";
constexpr std::size_t kChunk = 64 * 1024;

// Inflates `input` into `out` (appending) until the stream ends, the input
// runs out or `cap` bytes are held. Returns the error text, empty on success.
std::string inflate_into(base::ByteSpan input, int window_bits, std::size_t cap, base::ByteVec& out) {
  z_stream z{};
  if (inflateInit2(&z, window_bits) != Z_OK) return "cannot initialise inflate";
  std::string error;
  std::size_t pos = 0;
  bool ended = false;
  try {
    while (!ended && out.size() < cap) {
      // zlib counts input in a uInt, which may be narrower than size_t, so large input is handed
      // over in slices of at most 1 GiB.
      std::size_t in_now = std::min<std::size_t>(input.size() - pos, 1u << 30);
      z.next_in = const_cast<Bytef*>(input.data() + pos);
      z.avail_in = static_cast<uInt>(in_now);
      std::size_t room = std::min(kChunk, cap - out.size());
      std::size_t before = out.size();
      out.resize(before + room);
      // Set anew on each round, because the resize above may have moved the buffer.
      z.next_out = out.data() + before;
      z.avail_out = static_cast<uInt>(room);
      int rc = inflate(&z, Z_NO_FLUSH);
      std::size_t produced = room - z.avail_out;
      // Trims the unused room before the result is looked at, so bytes produced by a failing call
      // are kept and no filler remains.
      out.resize(before + produced);
      pos += in_now - z.avail_in;
      if (rc == Z_STREAM_END) {
        ended = true;
      } else if (rc == Z_BUF_ERROR || (rc == Z_OK && produced == 0 && in_now == z.avail_in)) {
        // No progress is possible: the input ended before the stream did.
        error = pos >= input.size() ? "unexpected end of deflate stream" : "inflate made no progress";
        break;
      } else if (rc != Z_OK) {
        error = z.msg ? z.msg : "inflate error " + std::to_string(rc);
        break;
      }
    }
  } catch (const std::bad_alloc&) {
    error = "out of memory";
  }
  // Reached after bad_alloc too, since the catch above does not return; this frees the state that
  // inflateInit2 allocated.
  inflateEnd(&z);
  return error;
}

}  // namespace

base::ByteVec flate_decode(base::ByteSpan input, DecodeLimit limit) {
  const std::size_t cap = output_cap(limit);
  base::ByteVec out;
  // The reservation only saves later growth, so failing to get it is ignored and decoding goes on.
  try {
    std::size_t want = input.size() > std::numeric_limits<std::size_t>::max() / 2 ? cap : input.size() * 2;
    out.reserve(std::min(want, cap));
  } catch (const std::bad_alloc&) {
  }
  if (input.empty()) return out;
  // A window value of 15 expects the zlib header and checksum; the negative value used below
  // selects raw deflate with the same 32 KiB window.
  std::string error = inflate_into(input, 15, cap, out);
  if (error.empty()) return out;
  VL_LOG(Warn, kTarget, error);
  // Any output from the first pass rules out the second, which would otherwise append a second
  // decoding to it.
  if (out.empty() && input.size() > 2) {
    std::string raw_error = inflate_into(input.subspan(2), -15, cap, out);
    if (!raw_error.empty()) VL_LOG(Warn, kTarget, "raw deflate fallback also failed: " << raw_error);
  }
  return out;
}

}  // namespace vl::murrelet::detail
