// FlateDecode and LZWDecode throughput (MB/s of decoded output), next to
// zlib's own inflate and libdeflate alone on the same data, and our own
// inflater alone. Data is made in-process.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <memory>
#include <vector>

#include "../tests/lzw_encoder.hpp"
#include "../tests/sample_data.hpp"
#include "../tests/zlib_streams.hpp"
#include "filters/flate.hpp"
#include "filters/limits.hpp"
#include "flate_engine.hpp"
#include "inflate_fast.hpp"
#include "lzw.hpp"

namespace vl::filters {

namespace {

constexpr std::size_t kSize = 4 << 20;
// A page-sized stream: zlib writes it as one block, as most streams of a
// PDF file are.
constexpr std::size_t kPageSize = 24 << 10;

struct Sample {
  const char* what;
  std::vector<std::uint8_t> plain;
  std::vector<std::uint8_t> zlib;
  std::vector<std::uint8_t> lzw;
};

Sample make_sample(const char* what, std::vector<std::uint8_t> plain) {
  Sample s{what, std::move(plain), {}, {}};
  s.zlib = filters::testing::zlib_compress(s.plain);
  s.lzw = filters::testing::lzw_encode(s.plain);
  return s;
}

// 0: prose-like text, 1: a page content stream, 2: a page-sized one.
const Sample& sample(int which) {
  static const Sample samples[] = {
      make_sample("text", filters::testing::sample_text(kSize)),
      make_sample("content", filters::testing::content_stream(kSize)),
      make_sample("content 24 KiB", filters::testing::content_stream(kPageSize)),
  };
  return samples[which];
}

void label(benchmark::State& state, const Sample& s, std::size_t encoded) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.plain.size()));
  state.SetLabel(std::string(s.what) + ", ratio " +
                 std::to_string(static_cast<double>(s.plain.size()) / static_cast<double>(encoded)).substr(0, 4));
}

void BM_FlateDecode(benchmark::State& state) {
  const auto& s = sample(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto out = filters::flate::decode(s.zlib, filters::kMaxDecodeLimit);
    benchmark::DoNotOptimize(out);
  }
  label(state, s, s.zlib.size());
}

void BM_FlateDecodeZlibEngine(benchmark::State& state) {
  const auto& s = sample(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto out = filters::flate::decode(s.zlib, filters::kMaxDecodeLimit, filters::flate::Engine::Zlib);
    benchmark::DoNotOptimize(out);
  }
  label(state, s, s.zlib.size());
}

// zlib with the output size known in advance: its best case.
void BM_ZlibUncompress(benchmark::State& state) {
  const auto& s = sample(static_cast<int>(state.range(0)));
  std::vector<std::uint8_t> out(s.plain.size());
  for (auto _ : state) {
    uLongf size = static_cast<uLongf>(out.size());
    const int rc = uncompress(out.data(), &size, s.zlib.data(), static_cast<uLong>(s.zlib.size()));
    benchmark::DoNotOptimize(rc);
  }
  label(state, s, s.zlib.size());
}

// zlib as a caller without the size uses it: inflate into a growing vector.
void BM_ZlibInflateLoop(benchmark::State& state) {
  const auto& s = sample(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    z_stream z{};
    inflateInit(&z);
    std::vector<std::uint8_t> out(s.zlib.size() * 2);
    z.next_in = const_cast<Bytef*>(s.zlib.data());
    z.avail_in = static_cast<uInt>(s.zlib.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
      if (z.total_out == out.size()) out.resize(out.size() * 2);
      z.next_out = out.data() + z.total_out;
      z.avail_out = static_cast<uInt>(out.size() - z.total_out);
      rc = inflate(&z, Z_NO_FLUSH);
    }
    out.resize(z.total_out);
    inflateEnd(&z);
    benchmark::DoNotOptimize(out);
  }
  label(state, s, s.zlib.size());
}

// libdeflate alone, size known: the ceiling of the fast path.
void BM_LibdeflateKnownSize(benchmark::State& state) {
  const auto& s = sample(static_cast<int>(state.range(0)));
  const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> d(libdeflate_alloc_decompressor(),
                                                                                       libdeflate_free_decompressor);
  std::vector<std::uint8_t> out(s.plain.size());
  for (auto _ : state) {
    std::size_t size = 0;
    const auto rc = libdeflate_zlib_decompress(d.get(), s.zlib.data(), s.zlib.size(), out.data(), out.size(), &size);
    benchmark::DoNotOptimize(rc);
  }
  label(state, s, s.zlib.size());
}

// Our inflater alone on the deflate data, without the zlib wrapper's work.
void BM_InflateFast(benchmark::State& state) {
  const auto& s = sample(static_cast<int>(state.range(0)));
  const base::ByteSpan raw = base::ByteSpan(s.zlib).subspan(2);
  for (auto _ : state) {
    auto out = filters::flate::detail::inflate_fast(raw, filters::kMaxDecodeLimit);
    benchmark::DoNotOptimize(out);
  }
  label(state, s, s.zlib.size());
}

// libdeflate alone into a new buffer of the right size each time: what any
// caller that keeps the output pays at the least.
void BM_LibdeflateNewBuffer(benchmark::State& state) {
  const auto& s = sample(static_cast<int>(state.range(0)));
  const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> d(libdeflate_alloc_decompressor(),
                                                                                       libdeflate_free_decompressor);
  for (auto _ : state) {
    const auto out = std::make_unique_for_overwrite<std::uint8_t[]>(s.plain.size());
    std::size_t size = 0;
    const auto rc = libdeflate_zlib_decompress(d.get(), s.zlib.data(), s.zlib.size(), out.get(), s.plain.size(), &size);
    benchmark::DoNotOptimize(rc);
    benchmark::DoNotOptimize(out.get());
  }
  label(state, s, s.zlib.size());
}

void BM_LzwDecode(benchmark::State& state) {
  const auto& s = sample(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto out = filters::lzw::decode(s.lzw, filters::kMaxDecodeLimit, true);
    benchmark::DoNotOptimize(out);
  }
  label(state, s, s.lzw.size());
}

BENCHMARK(BM_FlateDecode)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlateDecodeZlibEngine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibUncompress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflateLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibdeflateKnownSize)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibdeflateNewBuffer)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateFast)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzwDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace vl::filters

BENCHMARK_MAIN();
