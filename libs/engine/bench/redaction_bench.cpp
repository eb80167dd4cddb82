// Applying redactions next to mutool in the same run: one mark on each of
// the 352 pages of pdfjs__freeculture.pdf, applied and saved, against a
// mutool script that adds a Redact annotation per page, applies them and
// saves; and one mark per page of generated 1,000- and 10,000-page files,
// whose time per page must stay flat.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "engine/engine.hpp"
#include "forms/read_fields.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::engine {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The file with a Redact mark over the top left of every page.
base::SharedBytes marked(const base::ByteVec& bytes) {
  cos::Document doc = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(bytes)).value();
  for (const cos::ObjectId page : forms::page_ids(doc)) {
    cos::Dictionary mark;
    mark.set(cos::names::kType, cos::Object::name("Annot"));
    mark.set(cos::names::kSubtype, cos::Object::name("Redact"));
    mark.set(cos::names::kRect,
             cos::Object(cos::Object::Array{cos::Object(36), cos::Object(600), cos::Object(400), cos::Object(760)}));
    const cos::ObjectId id = doc.add_object(cos::Object(std::move(mark))).value();
    (void)doc.update_dictionary(page.number, page.generation, [&](cos::Dictionary& d) {
      d.set("Annots", cos::Object(cos::Object::Array{cos::Object(id)}));
    });
  }
  return std::make_shared<const base::ReadOnlyBytes>(doc.save(cos::SaveOptions::defaults())->bytes);
}

// Open, apply every mark, save in full: the seconds taken.
double apply_and_save(const base::SharedBytes& bytes, benchmark::State& state) {
  const auto t0 = Clock::now();
  Engine engine;
  const auto id = engine.open("marked.pdf", std::nullopt, bytes, std::nullopt);
  if (!id.ok() || !engine.apply(id.value(), ApplyRedactions{}).ok()) {
    state.SkipWithError("the marks were not applied");
    return 0;
  }
  const auto saved = engine.save_full_bytes(id.value());
  benchmark::DoNotOptimize(saved);
  return seconds_since(t0);
}

constexpr char kMutoolRedact[] = R"js(
var doc = new PDFDocument(scriptArgs[0]);
for (var p = 0; p < doc.countPages(); ++p) {
  var page = doc.loadPage(p);
  var annot = page.createAnnotation("Redact");
  annot.setRect([36, 32, 400, 192]);
  annot.update();
  page.applyRedactions();
}
doc.save(scriptArgs[1]);
)js";

void BM_RedactBookVersusMutool(benchmark::State& state) {
  if (!testkit::corpus_available() || !testkit::tool_available("mutool")) {
    state.SkipWithError("needs the corpus and mutool");
    return;
  }
  const std::filesystem::path book = testkit::corpus_dir() / "pdfjs__freeculture.pdf";
  const auto bytes = marked(testkit::read_file(book));
  const testkit::ScratchDir dir;
  std::ofstream(dir.path() / "redact.js") << kMutoolRedact;
  double ours = 0;
  double mutool = 0;
  for (auto _ : state) {
    ours += apply_and_save(bytes, state);
    const auto t1 = Clock::now();
    const testkit::ProcessResult ran = testkit::run_tool(
        {"mutool", "run", (dir.path() / "redact.js").string(), book.string(), (dir.path() / "out.pdf").string()});
    mutool += seconds_since(t1);
    if (!ran.ok()) {
      state.SkipWithError(("mutool: " + ran.err).c_str());
      return;
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_s"] = ours / n;
  state.counters["mutool_s"] = mutool / n;
  state.counters["ratio"] = ours / mutool;
}
BENCHMARK(BM_RedactBookVersusMutool)->Unit(benchmark::kMillisecond)->Iterations(3);

// Argument: pages of a generated file, each with a line of text under its mark.
void BM_RedactGeneratedPages(benchmark::State& state) {
  const std::vector<std::string> contents(static_cast<std::size_t>(state.range(0)),
                                          "BT /F1 12 Tf 40 700 Td (SECRET figures) Tj 0 -400 Td (Public) Tj ET");
  const auto bytes = marked(testkit::content_pdf(contents));
  double seconds = 0;
  for (auto _ : state) seconds += apply_and_save(bytes, state);
  state.counters["ms_per_page"] = 1000 * seconds / static_cast<double>(state.iterations() * state.range(0));
}
BENCHMARK(BM_RedactGeneratedPages)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace vl::engine

BENCHMARK_MAIN();
