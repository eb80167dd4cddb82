#include "filters/flate.hpp"

#include <libdeflate.h>

#include <new>

#include "flate_engine.hpp"
#include "inflate_raw.hpp"

namespace vl::filters::flate {
namespace {

constexpr std::string_view kName = "FlateDecode";
constexpr int kLevel = 6;

// CMF names deflate with a window of at most 32 KiB and the check bits of
// CMF and FLG make a multiple of 31.
bool has_zlib_header(base::ByteSpan data) {
  if (data.size() < 2) return false;
  const unsigned cmf = data[0];
  const unsigned flg = data[1];
  return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0;
}

bool asks_preset_dictionary(base::ByteSpan data) { return (data[1] & 0x20) != 0; }

// One compressor per thread: a fresh one allocates and clears its tables,
// which dominated the many small content streams of a form.
struct Compressor {
  libdeflate_compressor* state = libdeflate_alloc_compressor(kLevel);
  Compressor() {
    if (state == nullptr) throw std::bad_alloc();
  }
  ~Compressor() { libdeflate_free_compressor(state); }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;
};

}  // namespace

base::ByteVec encode(base::ByteSpan data) {
  thread_local Compressor compressor;
  base::ByteVec out(libdeflate_zlib_compress_bound(compressor.state, data.size()));
  const std::size_t length =
      libdeflate_zlib_compress(compressor.state, data.data(), data.size(), out.data(), out.size());
  // The bound holds by construction, so a zero length means no memory.
  if (length == 0) throw std::bad_alloc();
  out.resize(length);
  return out;
}

StepResult decode(base::ByteSpan data, std::uint64_t limit, Engine engine, std::uint64_t size_hint) {
  if (!has_zlib_header(data)) return inflate_raw(data, limit, engine, size_hint);
  if (asks_preset_dictionary(data))
    return filters::detail::corrupt(kName, "zlib preset dictionary is not allowed in PDF", {});
  auto result = inflate_raw(data.subspan(2), limit, engine, size_hint);
  // Some writers mislabel raw deflate data whose first bytes happen to pass
  // the header test: retry it whole when the zlib reading gave nothing.
  if (!result && result.error().error.kind == FilterError::Kind::Corrupt && result.error().partial.empty()) {
    auto whole = inflate_raw(data, limit, engine, size_hint);
    if (whole) return whole;
  }
  return result;
}

base::Result<base::ByteVec, FilterFailure> decode(base::ByteSpan data, std::uint64_t limit) {
  return decode(data, limit, Engine::Fast);
}

}  // namespace vl::filters::flate
