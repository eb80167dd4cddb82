#include "filters/flate.hpp"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>

#include "flate_engine.hpp"
#include "inflate_raw.hpp"

namespace vl::filters::flate {
namespace {

constexpr std::string_view kName = "FlateDecode";
constexpr int kLevel = 6;
constexpr std::size_t kMaxZlibChunk = std::numeric_limits<uInt>::max();

// CMF names deflate with a window of at most 32 KiB and the check bits of
// CMF and FLG make a multiple of 31.
bool has_zlib_header(base::ByteSpan data) {
  if (data.size() < 2) return false;
  const unsigned cmf = data[0];
  const unsigned flg = data[1];
  return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0;
}

bool asks_preset_dictionary(base::ByteSpan data) { return (data[1] & 0x20) != 0; }

struct DeflateStream {
  z_stream z{};
  DeflateStream() {
    // Only allocation can fail with these fixed parameters.
    if (deflateInit(&z, kLevel) != Z_OK) throw std::bad_alloc();
  }
  ~DeflateStream() { deflateEnd(&z); }
  DeflateStream(const DeflateStream&) = delete;
  DeflateStream& operator=(const DeflateStream&) = delete;
};

}  // namespace

base::ByteVec encode(base::ByteSpan data) {
  // One compressor per thread, reset for each call: a fresh one allocates
  // and clears a quarter megabyte, which dominated the many small content
  // streams of a form. A reset stream writes the same bytes.
  thread_local DeflateStream stream;
  z_stream& z = stream.z;
  (void)deflateReset(&z);  // cannot fail on a stream deflateInit set up
  base::ByteVec out(data.size() / 2 + 64);
  std::size_t consumed = 0;
  std::size_t length = 0;
  for (;;) {
    if (length == out.size()) out.resize(out.size() * 2);
    const std::size_t in_chunk = std::min(data.size() - consumed, kMaxZlibChunk);
    const std::size_t out_chunk = std::min(out.size() - length, kMaxZlibChunk);
    z.next_in = const_cast<Bytef*>(data.data() + consumed);
    z.avail_in = static_cast<uInt>(in_chunk);
    z.next_out = out.data() + length;
    z.avail_out = static_cast<uInt>(out_chunk);
    const bool last = consumed + in_chunk == data.size();
    const int rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
    consumed += in_chunk - z.avail_in;
    length += out_chunk - z.avail_out;
    if (rc == Z_STREAM_END) break;
  }
  out.resize(length);
  return out;
}

StepResult decode(base::ByteSpan data, std::uint64_t limit, Engine engine) {
  if (!has_zlib_header(data)) return inflate_raw(data, limit, engine);
  if (asks_preset_dictionary(data))
    return filters::detail::corrupt(kName, "zlib preset dictionary is not allowed in PDF", {});
  auto result = inflate_raw(data.subspan(2), limit, engine);
  // Some writers mislabel raw deflate data whose first bytes happen to pass
  // the header test: retry it whole when the zlib reading gave nothing.
  if (!result && result.error().error.kind == FilterError::Kind::Corrupt && result.error().partial.empty()) {
    auto whole = inflate_raw(data, limit, engine);
    if (whole) return whole;
  }
  return result;
}

base::Result<base::ByteVec, FilterFailure> decode(base::ByteSpan data, std::uint64_t limit) {
  return decode(data, limit, Engine::Fast);
}

}  // namespace vl::filters::flate
