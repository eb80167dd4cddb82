// Line layout of synthetic pages with many lines: whole lines, and lines
// drawn in two halves (right half first) that the broken-line merge mends.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "render/text/line_layout.hpp"

namespace vl::render::text {
namespace {

constexpr int kGlyphsPerHalf = 6;

void add_half(std::vector<TextGlyph>& out, float x, float y) {
  for (int g = 0; g < kGlyphsPerHalf; ++g) {
    TextGlyph glyph;
    glyph.text = std::string(1, static_cast<char>('a' + g));
    glyph.bbox = Rect{x, y, x + 5, y + 10};
    out.push_back(glyph);
    x += (g == kGlyphsPerHalf - 1) ? 8 : 5;
  }
}

// Two columns of lines 12 points apart; a broken line draws its right
// half first, so that the left half starts a new line.
std::vector<TextGlyph> page(int lines, bool broken) {
  std::vector<TextGlyph> glyphs;
  for (int l = 0; l < lines; ++l) {
    const float x = (l % 2 == 0) ? 40 : 400;
    const float y = 40 + 12 * static_cast<float>(l / 2);
    const float half = 5 * kGlyphsPerHalf + 3;
    if (broken) {
      add_half(glyphs, x + half, y);
      add_half(glyphs, x, y);
    } else {
      add_half(glyphs, x, y);
      add_half(glyphs, x + half, y);
    }
  }
  return glyphs;
}

void BM_LayoutLines(benchmark::State& state) {
  const std::vector<TextGlyph> glyphs = page(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(layout_lines(glyphs));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetLabel(state.range(1) ? "broken lines" : "whole lines");
}
BENCHMARK(BM_LayoutLines)->ArgsProduct({{500, 1000, 5000}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vl::render::text
BENCHMARK_MAIN();
