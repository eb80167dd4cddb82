// Glyph outline look-ups as text drawing makes them: the same few glyphs
// over and over through one GlyphSource (kept outlines), and the first
// request of each glyph (FreeType loads and decomposes it).
#include <benchmark/benchmark.h>

#include "fonts/font_program.hpp"
#include "fonts/glyph_source.hpp"
#include "fonts/script_faces.hpp"

namespace vl::fonts {

namespace {

struct Counter : OutlineSink {
  std::size_t commands = 0;
  void move_to(double, double) override { ++commands; }
  void line_to(double, double) override { ++commands; }
  void quad_to(double, double, double, double) override { ++commands; }
  void cubic_to(double, double, double, double, double, double) override { ++commands; }
  void close() override { ++commands; }
};

// Printable ASCII of the Helvetica substitute, drawn from kept outlines.
void BM_KeptOutlines(benchmark::State& state) {
  GlyphSource source(FontProgram::default_program());
  Counter counter;
  for (std::uint32_t code = 32; code < 127; ++code) source.draw(code, counter);
  for (auto _ : state) {
    for (std::uint32_t code = 32; code < 127; ++code) source.draw(code, counter);
  }
  benchmark::DoNotOptimize(counter.commands);
  state.SetItemsProcessed(state.iterations() * 95);
}
BENCHMARK(BM_KeptOutlines);

// The same glyphs through a fresh source each time: parsing the face and
// loading every outline once.
void BM_FirstOutlines(benchmark::State& state) {
  const auto program = FontProgram::default_program();
  Counter counter;
  for (auto _ : state) {
    GlyphSource source(program);
    for (std::uint32_t code = 32; code < 127; ++code) source.draw(code, counter);
  }
  benchmark::DoNotOptimize(counter.commands);
  state.SetItemsProcessed(state.iterations() * 95);
}
BENCHMARK(BM_FirstOutlines);

}  // namespace

}  // namespace vl::fonts

BENCHMARK_MAIN();
