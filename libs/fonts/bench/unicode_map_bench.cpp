// Reading a large ToUnicode CMap and looking codes up in it, as text
// extraction does for every shown glyph.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "fonts/cmap.hpp"

namespace vl::fonts {

namespace {

// A CJK-sized ToUnicode CMap: 20,000 single mappings and 2,000 ranges.
std::string make_cmap() {
  std::string text = "beginbfchar\n";
  char line[64];
  for (unsigned code = 0; code < 20000; ++code) {
    std::snprintf(line, sizeof line, "<%04X> <%04X>\n", code * 2, 0x4E00 + code);
    text += line;
  }
  text += "endbfchar\nbeginbfrange\n";
  for (unsigned i = 0; i < 2000; ++i) {
    std::snprintf(line, sizeof line, "<%04X> <%04X> <%04X>\n", 40000 + i * 10, 40000 + i * 10 + 7, 0x3040 + i % 64);
    text += line;
  }
  text += "endbfrange\n";
  return text;
}

void BM_ReadToUnicode(benchmark::State& state) {
  const std::string text = make_cmap();
  for (auto _ : state) {
    fonts::UnicodeMap map;
    fonts::cmap::read_to_unicode(base::as_bytes(text), map);
    benchmark::DoNotOptimize(map);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadToUnicode);

void BM_ToUnicodeLookup(benchmark::State& state) {
  const std::string text = make_cmap();
  fonts::UnicodeMap map;
  fonts::cmap::read_to_unicode(base::as_bytes(text), map);
  std::uint32_t code = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.to_unicode(code));
    code = (code + 7) % 65536;
  }
}
BENCHMARK(BM_ToUnicodeLookup);

}  // namespace

}  // namespace vl::fonts

BENCHMARK_MAIN();
