// The print-ready PDF next to MuPDF in the same run: every page of a long
// corpus book one to a sheet and two to a sheet against `mutool convert -F
// pdf` (which also rewrites every page), and page 1 as a poster at 400%
// against `mutool poster -x 4 -y 4`. Both sides read the file and write
// their result to disk. Counters give our time, the peer's and the ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "model/page.hpp"
#include "print/print_document.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace {

using namespace vl;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kBook = "pdfjs__freeculture.pdf";

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Our side: read, lay out, build and write; pages empty means all.
void build_once(const fs::path& source, const fs::path& out, print::Layout layout, std::vector<std::uint64_t> pages) {
  auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(source));
  const cos::Document document = cos::Document::load(bytes).value();
  print::Settings settings;
  settings.layout = layout;
  if (pages.empty()) {
    const std::size_t count = model::pages(document).size();
    for (std::size_t i = 0; i < count; ++i) pages.push_back(i);
  }
  settings.pages = std::move(pages);
  const base::ByteVec pdf = print::build_print_document(document, settings).value();
  testkit::write_file(out, pdf);
}

void compare(benchmark::State& state, const fs::path& source, print::Layout layout, std::vector<std::uint64_t> pages,
             std::vector<std::string> peer) {
  if (!fs::exists(source) || !testkit::tool_available("mutool")) {
    state.SkipWithError("no corpus file or no mutool");
    return;
  }
  const testkit::ScratchDir dir;
  for (std::string& arg : peer) {
    if (arg == "{in}") arg = source.string();
    if (arg == "{out}") arg = (dir / "theirs.pdf").string();
  }
  double ours = 0;
  double theirs = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    build_once(source, dir / "ours.pdf", layout, pages);
    ours += seconds_since(start);
    start = Clock::now();
    testkit::run_tool(peer);
    theirs += seconds_since(start);
  }
  state.counters["vellarin_s"] = ours / static_cast<double>(state.iterations());
  state.counters["mutool_s"] = theirs / static_cast<double>(state.iterations());
  state.counters["ratio"] = ours / std::max(theirs, 1e-9);
}

void BM_FitVersusMutoolConvert(benchmark::State& state) {
  compare(state, testkit::corpus_dir() / kBook, print::ScaleMode{}, {},
          {"mutool", "convert", "-F", "pdf", "-o", "{out}", "{in}"});
}
BENCHMARK(BM_FitVersusMutoolConvert)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TwoUpVersusMutoolConvert(benchmark::State& state) {
  compare(state, testkit::corpus_dir() / kBook, print::NUp::for_pages(2), {},
          {"mutool", "convert", "-F", "pdf", "-o", "{out}", "{in}"});
}
BENCHMARK(BM_TwoUpVersusMutoolConvert)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PosterVersusMutoolPoster(benchmark::State& state) {
  // mutool poster tiles every page, so both sides get a one-page copy of
  // the book made once beforehand.
  const fs::path source = testkit::corpus_dir() / kBook;
  const testkit::ScratchDir dir;
  if (fs::exists(source) && testkit::tool_available("mutool")) {
    testkit::run_tool({"mutool", "merge", "-o", (dir / "page1.pdf").string(), source.string(), "1"});
  }
  compare(state, dir / "page1.pdf", print::Poster{400, 0, false}, {0},
          {"mutool", "poster", "-x", "4", "-y", "4", "{in}", "{out}"});
}
BENCHMARK(BM_PosterVersusMutoolPoster)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
