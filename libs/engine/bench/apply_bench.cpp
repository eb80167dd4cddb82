// The cost of one edit's snapshot: apply clones the document for its working
// copy and keeps the previous state for undo. Both must cost O(changes), not
// O(document): compare a small and the largest corpus file, with change
// tables of several sizes. The full apply (with the refresh that reopens the
// view, which is O(document) by design) is measured beside it.
#include <benchmark/benchmark.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "base/read_only_bytes.hpp"
#include "engine/dispatch.hpp"
#include "engine/engine.hpp"
#include "engine/limits.hpp"

namespace vl::engine {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = VL_CORPUS_DIR;
// The smallest and the largest file of the corpus that open cleanly.
const char* const kFiles[] = {"pdfium__two_signatures.pdf", "pdfjs__freeculture.pdf"};

FileBytes read(const char* name) {
  std::ifstream in(kCorpus / name, std::ios::binary);
  return std::make_shared<const base::ReadOnlyBytes>(std::istreambuf_iterator<char>(in),
                                                     std::istreambuf_iterator<char>());
}

// Arguments: file index, number of changed objects already in the table.
void BM_SnapshotAndDispatch(benchmark::State& state) {
  const FileBytes bytes = read(kFiles[state.range(0)]);
  auto loaded = cos::Document::load(bytes);
  if (!loaded.ok() || bytes->empty()) {
    state.SkipWithError("corpus file missing");
    return;
  }
  cos::Document doc = std::move(loaded).value();
  for (std::int64_t i = 0; i < state.range(1); ++i) (void)doc.add_object(cos::Object(static_cast<std::int64_t>(i)));
  const Edit edit = Batch{"nothing", {}};
  std::deque<UndoEntry> undo;
  for (auto _ : state) {
    EditContext context(std::nullopt, 1);
    cos::Document working = doc.clone();
    benchmark::DoNotOptimize(dispatch_edit(working, edit, context));
    std::swap(doc, working);
    undo.push_back(UndoEntry{"nothing", std::move(working), {}, EditScope::Document});
    if (undo.size() > kMaxUndoSteps) undo.pop_front();
  }
  state.counters["file_bytes"] = static_cast<double>(bytes->size());
  state.counters["changes"] = static_cast<double>(state.range(1));
}
BENCHMARK(BM_SnapshotAndDispatch)
    ->ArgsProduct({{0, 1}, {0, 1000, 10000}})
    ->ArgNames({"file", "changes"})
    ->Unit(benchmark::kMicrosecond);

// The whole apply through the engine, refresh included.
void BM_EngineApply(benchmark::State& state) {
  const FileBytes bytes = read(kFiles[state.range(0)]);
  Engine engine;
  auto id = engine.open("bench.pdf", std::nullopt, bytes, std::nullopt);
  if (!id.ok()) {
    state.SkipWithError("corpus file missing");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(engine.apply(id.value(), Batch{"nothing", {}}));
  state.counters["file_bytes"] = static_cast<double>(bytes->size());
}
BENCHMARK(BM_EngineApply)->Arg(0)->Arg(1)->ArgName("file")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vl::engine

BENCHMARK_MAIN();
