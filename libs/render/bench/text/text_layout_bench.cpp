// Line layout of synthetic pages with many lines: whole lines, lines drawn
// in two halves (right half first) that the broken-line merge mends, and
// lines spaced so far apart that each is a block of its own.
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
enum Kind { kWhole, kBroken, kScattered };

std::vector<TextGlyph> page(int lines, Kind kind) {
  const bool broken = kind == kBroken;
  const float spacing = kind == kScattered ? 30 : 12;
  std::vector<TextGlyph> glyphs;
  for (int l = 0; l < lines; ++l) {
    const float x = (l % 2 == 0) ? 40 : 400;
    const float y = 40 + spacing * static_cast<float>(l / 2);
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
  const auto kind = static_cast<Kind>(state.range(1));
  const std::vector<TextGlyph> glyphs = page(static_cast<int>(state.range(0)), kind);
  for (auto _ : state) benchmark::DoNotOptimize(layout_lines(glyphs));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetLabel(kind == kWhole ? "whole lines" : kind == kBroken ? "broken lines" : "a block per line");
}
BENCHMARK(BM_LayoutLines)
    ->ArgsProduct({{500, 1000, 5000}, {kWhole, kBroken, kScattered}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vl::render::text
BENCHMARK_MAIN();
