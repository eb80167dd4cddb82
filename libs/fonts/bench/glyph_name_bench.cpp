// Glyph names to characters and Mac OS roman codes, as drawing and text
// extraction look them up for every code of a simple font.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "glyph_tables.hpp"

namespace vl::fonts::detail {

namespace {

// Every name of the Adobe Glyph List, then the same count of names it does
// not hold (uniXXXX forms and unknown names), in a fixed shuffled order.
std::vector<std::string> mixed_names() {
  std::vector<std::string> names;
  for (const AglEntry& entry : kAdobeGlyphList) names.emplace_back(entry.name);
  const std::size_t listed = names.size();
  for (std::size_t i = 0; i < listed; ++i) {
    names.push_back(i % 2 ? "uni" + std::to_string(4000 + i) : "glyph" + std::to_string(i));
  }
  for (std::size_t i = 0; i < names.size(); ++i) std::swap(names[i], names[(i * 7919) % names.size()]);
  return names;
}

void BM_GlyphNameUnicode(benchmark::State& state) {
  const std::vector<std::string> names = mixed_names();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(glyph_name_unicode(names[i]));
    i = i + 1 == names.size() ? 0 : i + 1;
  }
}
BENCHMARK(BM_GlyphNameUnicode);

void BM_MacRomanCode(benchmark::State& state) {
  const std::vector<std::string> names = mixed_names();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(mac_roman_code(names[i]));
    i = i + 1 == names.size() ? 0 : i + 1;
  }
}
BENCHMARK(BM_MacRomanCode);

}  // namespace

}  // namespace vl::fonts::detail

BENCHMARK_MAIN();
