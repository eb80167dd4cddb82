// Page rendering speed at 150 dpi over the corpus (the first pages of each
// file), single-threaded, with pdftoppm and mutool timed on the same pages
// in the same run. Ours is timed in process, parse included; the peers as
// whole processes, which is how they are used. Pages a peer cannot render
// within its time limit are left out for all three. Prints per-engine
// median and 95th percentile and our ratios to the peers, for the whole
// corpus and for the pages of image-heavy and shading files (the corpus
// kinds of images, patterns and shadings); and pattern-heavy pages, each
// against mutool.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "interp/document.hpp"
#include "quenby/render.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::quenby {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kDpi = 150;
constexpr std::size_t kPagesPerFile = 3;

struct BenchPage {
  std::filesystem::path file;
  std::optional<std::string> password;
  std::size_t page = 0;  // from 0
};

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::uint16_t pixels(double points) {
  return static_cast<std::uint16_t>(std::clamp(std::ceil(points * kDpi / 72 - 0.01), 1.0, 65535.0));
}

// Parse and render one page; the milliseconds it took.
double render_ours(const BenchPage& p) {
  const auto start = Clock::now();
  auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(p.file));
  auto doc = interp::Document::parse(bytes, p.password);
  if (!doc.ok()) return ms_since(start);
  const interp::Page* page = (*doc)->page(p.page);
  if (!page) return ms_since(start);
  RenderSettings settings;
  settings.x_scale = settings.y_scale = static_cast<float>(kDpi / 72);
  settings.background = {1, 1, 1, 1};
  settings.width = pixels(page->width);
  settings.height = pixels(page->height);
  std::vector<std::uint8_t> buffer(std::size_t{*settings.width} * *settings.height * 4);
  InterpreterCache cache;
  render(**doc, *page, cache, {}, settings, buffer);
  benchmark::DoNotOptimize(buffer.data());
  return ms_since(start);
}

// One peer run; none when it failed or ran out of time.
std::optional<double> render_peer(const BenchPage& p, const std::string& peer, const std::string& out) {
  const std::string n = std::to_string(p.page + 1);
  const std::string dpi = std::to_string(static_cast<int>(kDpi));
  std::vector<std::string> argv;
  if (peer == "pdftoppm") {
    argv = {"pdftoppm", "-r", dpi, "-f", n, "-l", n, "-singlefile"};
    if (p.password) argv.insert(argv.end(), {"-upw", *p.password});
    argv.insert(argv.end(), {p.file.string(), out});
  } else {
    argv = {"mutool", "draw", "-q", "-r", dpi, "-c", "rgb", "-o", out + ".ppm"};
    if (p.password) argv.insert(argv.end(), {"-p", *p.password});
    argv.insert(argv.end(), {p.file.string(), n});
  }
  const auto start = Clock::now();
  const testkit::ProcessResult result = testkit::run_tool(argv, {.seconds = 10});
  const double ms = ms_since(start);
  if (!result.ok()) return std::nullopt;
  return ms;
}

// Files with images, patterns or shadings, by their manifest kinds.
bool image_or_shading(const testkit::CorpusFile& file) {
  for (const char* kind : {"dct", "jpx", "jbig2", "ccitt", "inline-image", "shading", "pattern"}) {
    if (file.has_kind(kind)) return true;
  }
  return false;
}

std::vector<BenchPage> bench_pages(bool only_images_and_shadings) {
  std::vector<BenchPage> pages;
  for (const testkit::CorpusFile& file : testkit::corpus_manifest()) {
    if (only_images_and_shadings && !image_or_shading(file)) continue;
    std::optional<std::string> password;
    if (file.user_password && !file.user_password->empty()) password = *file.user_password;
    auto doc =
        interp::Document::parse(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(file.path)), password);
    if (!doc.ok()) continue;
    for (std::size_t i = 0; i < std::min((*doc)->page_count(), kPagesPerFile); ++i)
      pages.push_back({file.path, password, i});
  }
  return pages;
}

double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

struct Timings {
  std::vector<double> ours, pdftoppm, mutool;
};

// The timings of each page set, by its benchmark's name.
std::map<std::string, Timings>& timings() {
  static std::map<std::string, Timings> t;
  return t;
}

void BM_Corpus150Dpi(benchmark::State& state, bool only_images_and_shadings) {
  const std::vector<BenchPage> pages = bench_pages(only_images_and_shadings);
  const std::string out = (std::filesystem::temp_directory_path() / "vellarin-render-bench").string();
  for (auto _ : state) {
    Timings t;
    for (const BenchPage& p : pages) {
      // Peers first: a page either peer cannot render in time is left out.
      const auto poppler = render_peer(p, "pdftoppm", out);
      const auto mupdf = render_peer(p, "mutool", out);
      if (!poppler || !mupdf) continue;
      t.ours.push_back(render_ours(p));
      t.pdftoppm.push_back(*poppler);
      t.mutool.push_back(*mupdf);
    }
    timings()[only_images_and_shadings ? "images and shadings" : "corpus"] = t;
  }
  std::filesystem::remove(out + ".ppm");
  const Timings& t = timings()[only_images_and_shadings ? "images and shadings" : "corpus"];
  state.counters["pages"] = static_cast<double>(t.ours.size());
  state.counters["ours_median_ms"] = percentile(t.ours, 0.5);
  state.counters["ours_p95_ms"] = percentile(t.ours, 0.95);
  state.counters["pdftoppm_median_ms"] = percentile(t.pdftoppm, 0.5);
  state.counters["pdftoppm_p95_ms"] = percentile(t.pdftoppm, 0.95);
  state.counters["mutool_median_ms"] = percentile(t.mutool, 0.5);
  state.counters["mutool_p95_ms"] = percentile(t.mutool, 0.95);
}

// One page rendered again and again in process (parse included), for
// profiling the renderer on typical pages.
void BM_Page(benchmark::State& state, BenchPage page) {
  for (auto _ : state) benchmark::DoNotOptimize(render_ours(page));
}

// One page against mutool, rendered by each in turn every round (mutool
// first); the medians of both and our ratio to mutool.
void BM_PageVersusMutool(benchmark::State& state, BenchPage page) {
  const std::string out = (std::filesystem::temp_directory_path() / "vellarin-render-bench-page").string();
  std::vector<double> ours, mutool;
  for (auto _ : state) {
    const auto mupdf = render_peer(page, "mutool", out);
    const double ms = render_ours(page);
    if (!mupdf) continue;
    mutool.push_back(*mupdf);
    ours.push_back(ms);
  }
  std::filesystem::remove(out + ".ppm");
  const double ours_median = percentile(ours, 0.5);
  const double mutool_median = percentile(mutool, 0.5);
  state.counters["ours_median_ms"] = ours_median;
  state.counters["mutool_median_ms"] = mutool_median;
  state.counters["ours_per_mutool"] = mutool_median > 0 ? ours_median / mutool_median : 0;
}

}  // namespace

int run_benchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!testkit::corpus_available() || !testkit::tool_available("pdftoppm") || !testkit::tool_available("mutool")) {
    std::cerr << "the render benchmark needs the corpus, pdftoppm and mutool\n";
    return 0;
  }
  // Text-heavy, vector-heavy and form pages of the corpus; image and shading
  // pages.
  for (const char* name : {"pdfjs__tracemonkey.pdf", "opf__504076.pdf", "pdfjs__calrgb.pdf",
                           "pdfjs__prefilled_f1040.pdf", "pdfjs__freeculture.pdf", "pdfjs__issue13931.pdf",
                           "pdfjs__S2.pdf", "pdfjs__personwithdog.pdf", "pdfjs__issue13372.pdf"}) {
    const std::filesystem::path file = testkit::corpus_dir() / name;
    if (std::filesystem::exists(file)) {
      benchmark::RegisterBenchmark((std::string("Render/page/") + name).c_str(), BM_Page,
                                   BenchPage{file, std::nullopt, 0})
          ->Unit(benchmark::kMillisecond);
    }
  }
  // Pages that are one scanned fax mask of about 100 million pixels, drawn
  // far smaller than itself.
  for (const std::size_t page : {170, 254}) {
    const std::filesystem::path file = testkit::corpus_dir() / "pdfjs__freeculture.pdf";
    if (std::filesystem::exists(file)) {
      benchmark::RegisterBenchmark(("Render/scanned_mask/pdfjs__freeculture.pdf/" + std::to_string(page + 1)).c_str(),
                                   BM_Page, BenchPage{file, std::nullopt, page})
          ->Unit(benchmark::kMillisecond);
    }
  }
  // Pattern-heavy pages, each against mutool: text painted with a tiling
  // pattern, and a page of many tiling patterns.
  for (const auto& [name, page] : {std::pair{"safedocs__PatternTextInsideText.pdf", std::size_t{0}},
                                   std::pair{"pdfjs__tracemonkey.pdf", std::size_t{12}}}) {
    const std::filesystem::path file = testkit::corpus_dir() / name;
    if (std::filesystem::exists(file)) {
      benchmark::RegisterBenchmark(
          ("Render/versus_mutool/" + std::string(name) + "/" + std::to_string(page + 1)).c_str(), BM_PageVersusMutool,
          BenchPage{file, std::nullopt, page})
          ->Iterations(21)
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::RegisterBenchmark("Render/corpus_150dpi", BM_Corpus150Dpi, false)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Render/images_and_shadings_150dpi", BM_Corpus150Dpi, true)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  for (const auto& [name, t] : timings()) {
    std::printf("%s: ms per page at %.0f dpi over %zu pages: median ours %.1f, pdftoppm %.1f, mutool %.1f\n",
                name.c_str(), kDpi, t.ours.size(), percentile(t.ours, 0.5), percentile(t.pdftoppm, 0.5),
                percentile(t.mutool, 0.5));
    std::printf("  95th percentile: ours %.1f, pdftoppm %.1f, mutool %.1f\n", percentile(t.ours, 0.95),
                percentile(t.pdftoppm, 0.95), percentile(t.mutool, 0.95));
    std::printf("  ratios ours/mutool: median %.2f, p95 %.2f; ours/pdftoppm: median %.2f, p95 %.2f\n",
                ratio(percentile(t.ours, 0.5), percentile(t.mutool, 0.5)),
                ratio(percentile(t.ours, 0.95), percentile(t.mutool, 0.95)),
                ratio(percentile(t.ours, 0.5), percentile(t.pdftoppm, 0.5)),
                ratio(percentile(t.ours, 0.95), percentile(t.pdftoppm, 0.95)));
  }
  return 0;
}

}  // namespace vl::quenby

int main(int argc, char** argv) { return vl::quenby::run_benchmarks(argc, argv); }
