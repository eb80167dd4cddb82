/*
 * Decompresses a Brotli stream held wholly in memory, passing it through a fixed-size chunk into
 * the output buffer. The loop ends at the end of the stream, on an error or when the output cap is
 * reached. Errors discard the output, but reaching the cap is reported as success, so a caller
 * tells an overflow by a size above its limit.
 */
#include "decoders/brotli.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "murrelet/limits.hpp"

namespace vl::murrelet::detail {

namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* s) const { BrotliDecoderDestroyInstance(s); }
};

Error failed(std::string_view why) {
  return Error::with_text(Error::Kind::InvalidStream, "Brotli decompression failed: " + std::string(why));
}

}  // namespace

Result<base::ByteVec> brotli_decode(base::ByteSpan input, DecodeLimit limit) {
  const std::size_t cap = output_cap(limit);
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> state(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!state) return base::err(failed("cannot create decoder"));
  base::ByteVec out;
  try {
    // Twice the input is only a first guess at the output size, held to the cap; the test keeps
    // the doubling from wrapping.
    std::size_t want = input.size() > std::numeric_limits<std::size_t>::max() / 2 ? cap : input.size() * 2;
    out.reserve(std::min(want, cap));
    const std::uint8_t* next_in = input.data();
    std::size_t avail_in = input.size();
    std::uint8_t chunk[kBrotliChunk];
    while (out.size() < cap) {
      std::uint8_t* next_out = chunk;
      std::size_t avail_out = std::min(sizeof chunk, cap - out.size());
      const std::size_t room = avail_out;
      BrotliDecoderResult rc =
          BrotliDecoderDecompressStream(state.get(), &avail_in, &next_in, &avail_out, &next_out, nullptr);
      // The decoder lowers avail_out by what it wrote, so the difference is the new output. It is
      // appended before rc is examined because the call that finishes the stream can also deliver
      // bytes.
      out.insert(out.end(), chunk, chunk + (room - avail_out));
      if (rc == BROTLI_DECODER_RESULT_SUCCESS) break;
      if (rc == BROTLI_DECODER_RESULT_ERROR) {
        return base::err(failed(BrotliDecoderErrorString(BrotliDecoderGetErrorCode(state.get()))));
      }
      // The decoder was given all the input at the start, so asking for more means the stream is
      // cut short. The one result left, a need for more output space, goes round again.
      if (rc == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) return base::err(failed("unexpected end of input"));
    }
  } catch (const std::bad_alloc&) {
    return base::err(failed("out of memory"));
  }
  return out;
}

}  // namespace vl::murrelet::detail
