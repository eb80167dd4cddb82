// Listing the measurements of a document of many pages, ten measurement
// annotations each: the list alone at several sizes (one walk of the pages:
// it must grow linearly), and load and list of 10,000 pages next to
// `qpdf --json` of the same file; the snap geometry of the tracemonkey page
// with the most drawn segments next to `mutool trace` of that page. Peers
// run in the same run; the counters give the ratios.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "cos/save_options.hpp"
#include "measure/annotation.hpp"
#include "measure/measure_dict.hpp"
#include "measure/snap.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::measure {
namespace {

using Clock = std::chrono::steady_clock;

// Both listing benchmarks multiply this by their page count to check the result, so the builder
// must add exactly this many to each page.
constexpr std::size_t kPerPage = 10;

// Builds the document in memory and returns it as saved bytes, so that callers time or prepare a
// real load. The page tree is flat: every page is a direct child of the Pages node the new
// document already has.
base::SharedBytes measured_file(std::size_t pages) {
  cos::Document doc = cos::Document::new_document();
  const cos::ObjectId root = doc.object(doc.root_id()->number)->as_dict()->get_reference("Pages").value();
  // One point is 1/72 inch, so the lines below, 300 - 72 = 228 points long, measure about 3.17 in.
  const cos::Dictionary scale = measure_dict(Scale::per_point(1.0 / 72, "in", 2).value()).value();
  cos::Object::Array kids;
  for (std::size_t i = 0; i < pages; ++i) {
    cos::Object::Array annots;
    for (std::size_t k = 0; k < kPerPage; ++k) {
      // The ten lines sit 60 points apart, from y = 100 to y = 640, which keeps their rectangles
      // inside the 792 point page height.
      const double y = 100 + 60.0 * static_cast<double>(k);
      cos::Dictionary a;
      a.set("Type", cos::Object::name("Annot"));
      a.set("Subtype", cos::Object::name("Line"));
      a.set("Rect", real_array(72, y - 5, 300, y + 20));
      a.set("L", real_array(72, y, 300, y));
      a.set("IT", cos::Object::name("LineDimension"));
      a.set("Measure", cos::Object(scale));
      annots.emplace_back(doc.add_object(cos::Object(std::move(a))).value());
    }
    cos::Dictionary page;
    page.set("Type", cos::Object::name("Page"));
    page.set("Parent", cos::Object(root));
    page.set("MediaBox", real_array(0, 0, 612, 792));
    page.set("Annots", cos::Object(std::move(annots)));
    kids.emplace_back(doc.add_object(cos::Object(std::move(page))).value());
  }
  // Count is the number of leaf pages, which equals the length of Kids only because the tree has
  // no intermediate nodes.
  const auto count = static_cast<std::int64_t>(pages);
  (void)doc.update_dictionary(root.number, root.generation, [&](cos::Dictionary& d) {
    d.set("Kids", cos::Object(kids));
    d.set("Count", cos::Object(count));
  });
  return std::make_shared<const base::ReadOnlyBytes>(doc.save(cos::SaveOptions::defaults()).value().bytes);
}

void BM_ListMeasurements(benchmark::State& state) {
  const auto pages = static_cast<std::size_t>(state.range(0));
  const cos::Document doc = cos::Document::load(measured_file(pages)).value();
  // Fetches each object once before timing starts, so that any work tied to a first access stays
  // out of the measured loop.
  for (const std::uint32_t n : doc.object_numbers()) benchmark::DoNotOptimize(doc.object(n));
  for (auto _ : state) {
    const MeasurementList list = list_measurements(doc);
    if (list.measurements.size() != pages * kPerPage) state.SkipWithError("measurements missing");
    benchmark::DoNotOptimize(list);
  }
  state.SetComplexityN(state.range(0));
}
// Range runs both ends and the powers of the multiplier between them: 1250, 2048, 4096, 8192 and
// 10000 pages. The linear fit uses the value given to SetComplexityN as its N.
BENCHMARK(BM_ListMeasurements)
    ->RangeMultiplier(2)
    ->Range(1250, 10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_ListVersusQpdfJson(benchmark::State& state) {
  constexpr std::size_t kPages = 10'000;
  if (!testkit::tool_available("qpdf")) {
    state.SkipWithError("qpdf is not installed");
    return;
  }
  const testkit::ScratchDir dir;
  const auto bytes = measured_file(kPages);
  // The tool reads its input from disk while our side loads the same bytes from memory; the write
  // happens once, outside the timing.
  testkit::write_file(dir / "in.pdf", *bytes);
  double ours_s = 0;
  double qpdf_s = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    // The document is loaded anew in each iteration, because the tool also has to parse the whole
    // file on every run.
    const cos::Document doc = cos::Document::load(bytes).value();
    const MeasurementList list = list_measurements(doc);
    const auto t1 = Clock::now();
    const testkit::ProcessResult qpdf = testkit::run_tool({"qpdf", "--json", (dir / "in.pdf").string()});
    const auto t2 = Clock::now();
    if (list.measurements.size() != kPages * kPerPage || !qpdf.ok()) state.SkipWithError("a listing failed");
    // The benchmark's own time covers both contenders, so each share is summed by hand. The tool's
    // share includes starting its process.
    ours_s += std::chrono::duration<double>(t1 - t0).count();
    qpdf_s += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["vellarin_s"] = ours_s / n;
  state.counters["qpdf_json_s"] = qpdf_s / n;
  // The iteration count cancels out, so the sums suffice; a ratio below 1 means our side took less
  // time.
  state.counters["ratio"] = ours_s / qpdf_s;
}
BENCHMARK(BM_ListVersusQpdfJson)->Unit(benchmark::kSecond)->Iterations(3);

void BM_SnapVersusMutoolTrace(benchmark::State& state) {
  const auto path = testkit::corpus_dir() / "pdfjs__tracemonkey.pdf";
  if (!testkit::corpus_available() || !testkit::tool_available("mutool")) {
    state.SkipWithError("needs the corpus and mutool");
    return;
  }
  const cos::Document doc =
      cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(path))).value();
  // Picks the page to measure before the timed loop. The strict comparison keeps the first page on
  // a tie, and page 0 if none has segments.
  std::uint64_t largest = 0;
  std::size_t most = 0;
  for (std::uint64_t p = 0; p < 14; ++p) {
    const std::size_t n = snap::collect_page_geometry(doc, p).value().segments.size();
    if (n > most) {
      most = n;
      largest = p;
    }
  }
  double ours_s = 0;
  double mutool_s = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    // Only the collection is timed here: the document was loaded once above, whereas the tool
    // opens the file again in each iteration.
    const snap::SnapGeometry g = snap::collect_page_geometry(doc, largest).value();
    const auto t1 = Clock::now();
    const testkit::ProcessResult trace =
        testkit::run_tool({"mutool", "trace", path.string(), std::to_string(largest + 1)});
    const auto t2 = Clock::now();
    if (!trace.ok()) state.SkipWithError("mutool trace failed");
    benchmark::DoNotOptimize(g);
    ours_s += std::chrono::duration<double>(t1 - t0).count();
    mutool_s += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["page"] = static_cast<double>(largest + 1);
  state.counters["segments"] = static_cast<double>(most);
  state.counters["vellarin_s"] = ours_s / n;
  state.counters["mutool_s"] = mutool_s / n;
  state.counters["ratio"] = ours_s / mutool_s;
}
BENCHMARK(BM_SnapVersusMutoolTrace)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace vl::measure

BENCHMARK_MAIN();
