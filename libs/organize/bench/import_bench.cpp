// Copying between documents, next to the peers in the same run:
//  - combining 100 and 1,000 copies of qpdf__boxes.pdf (load, combine,
//    save) beside `qpdf --empty --pages ...` and `mutool merge`, and the
//    combination alone at several sizes (it must grow linearly);
//  - splitting a 10,000-page document into single-page files beside
//    `qpdf --split-pages`, and the split alone at several sizes;
//  - deduplication at several totals of stream bytes (linear in them).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "cos/names.hpp"
#include "organize/dedupe.hpp"
#include "organize/import.hpp"
#include "organize/page_selection.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::organize {
namespace {

namespace fs = std::filesystem;
namespace names = cos::names;
using Clock = std::chrono::steady_clock;

// Uses the steady clock, which never runs backwards, so a change of the system time can't distort
// a measurement.
double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

fs::path boxes_file() { return testkit::corpus_dir() / "qpdf__boxes.pdf"; }

// Loads each input from the file, combines them and saves the result.
void combine_files(const fs::path& file, std::size_t copies, const fs::path& out, benchmark::State& state) {
  // The inputs built below hold pointers into this vector, so it must be full before they are
  // taken and must outlive the call to combine.
  std::vector<cos::Document> sources;
  sources.reserve(copies);
  for (std::size_t i = 0; i < copies; ++i) {
    // The file is read and parsed anew for each copy, so the time includes loading every input, as
    // it does for the command-line tools.
    auto loaded = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(file)));
    // SkipWithError only marks the run as failed and does not leave the function, hence the
    // return. No output is written in that case.
    if (!loaded.ok()) return state.SkipWithError("the input does not load");
    sources.push_back(std::move(loaded).value());
  }
  std::vector<import::CombineInput> inputs;
  inputs.reserve(copies);
  for (std::size_t i = 0; i < copies; ++i) inputs.push_back({"copy " + std::to_string(i + 1), &sources[i], i, {}});
  auto combined = import::combine(inputs);
  if (!combined.ok()) return state.SkipWithError(combined.error().fmt().c_str());
  auto saved = combined->save(cos::SaveOptions::defaults());
  if (!saved.ok()) return state.SkipWithError(saved.error().fmt().c_str());
  testkit::write_file(out, saved->bytes);
}

// qpdf exits with 0 when it finds nothing wrong and with 3 when there are only warnings; both
// count as a usable file. Errors give another code.
bool passes_qpdf_check(const fs::path& pdf) {
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", pdf.string()}, {.seconds = 600});
  return check.exited_with(0) || check.exited_with(3);
}

// The whole job, ours and the peers', on `copies` inputs.
void BM_CombineVersusPeers(benchmark::State& state) {
  if (!testkit::corpus_available()) return state.SkipWithError("no corpus");
  const auto copies = static_cast<std::size_t>(state.range(0));
  const testkit::ScratchDir dir;
  const fs::path file = boxes_file();
  // The commands are built before the loop, so this work is not timed. qpdf takes its inputs
  // between --pages and --, followed by the output, while mutool wants the output first, after -o.
  std::vector<std::string> qpdf{"qpdf", "--empty", "--pages"};
  std::vector<std::string> mutool{"mutool", "merge", "-o", (dir / "mutool.pdf").string()};
  for (std::size_t i = 0; i < copies; ++i) {
    qpdf.push_back(file.string());
    mutool.push_back(file.string());
  }
  qpdf.insert(qpdf.end(), {"--", (dir / "qpdf.pdf").string()});
  double ours_s = 0, qpdf_s = 0, mutool_s = 0;
  // The library's own time covers all three jobs together, so each is timed by hand and reported
  // through the counters.
  for (auto _ : state) {
    const auto t0 = Clock::now();
    combine_files(file, copies, dir / "ours.pdf", state);
    ours_s += seconds_since(t0);
    const auto t1 = Clock::now();
    const testkit::ProcessResult q = testkit::run_tool(qpdf, {.seconds = 600});
    qpdf_s += seconds_since(t1);
    const auto t2 = Clock::now();
    const testkit::ProcessResult m = testkit::run_tool(mutool, {.seconds = 600});
    mutool_s += seconds_since(t2);
    // Exit code 3 means that qpdf wrote its output with warnings, so the timing still stands.
    // mutool must succeed outright.
    if (!q.ok() && !q.exited_with(3)) state.SkipWithError(("qpdf: " + q.describe()).c_str());
    if (!m.ok()) state.SkipWithError(("mutool: " + m.describe()).c_str());
  }
  // Checked after the loop, so it costs no measured time; it sees the file from the last
  // iteration.
  if (!passes_qpdf_check(dir / "ours.pdf")) state.SkipWithError("qpdf --check fails on the result");
  const double n = static_cast<double>(state.iterations());
  // The input has 8 pages, so 100 copies make 800 pages and 1,000 copies make 8,000.
  state.counters["pages"] = static_cast<double>(copies * 8);
  state.counters["vellarin_s"] = ours_s / n;
  state.counters["qpdf_s"] = qpdf_s / n;
  state.counters["mutool_s"] = mutool_s / n;
  // Both sums cover the same iterations, so their ratio equals the ratio of the averages. Below 1
  // means that our run was faster.
  state.counters["vs_mutool"] = ours_s / mutool_s;
}
// The iteration count is fixed because a single pass runs three whole jobs, two of them in other
// processes.
BENCHMARK(BM_CombineVersusPeers)->Arg(100)->Arg(1000)->Unit(benchmark::kSecond)->Iterations(2);

// The combination alone, sources already loaded and read.
void BM_Combine(benchmark::State& state) {
  if (!testkit::corpus_available()) return state.SkipWithError("no corpus");
  const auto copies = static_cast<std::size_t>(state.range(0));
  // All the documents share one buffer, so the file is read only once; each is still parsed into a
  // document of its own.
  const auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(boxes_file()));
  std::vector<cos::Document> sources;
  for (std::size_t i = 0; i < copies; ++i) sources.push_back(cos::Document::load(bytes).value());
  std::vector<import::CombineInput> inputs;
  // Pointers are taken only after the loop above has ended, since a growing vector may move its
  // elements and leave earlier pointers dangling.
  for (std::size_t i = 0; i < copies; ++i) inputs.push_back({"copy", &sources[i], i, {}});
  for (auto _ : state) {
    auto combined = import::combine(inputs);
    if (!combined.ok()) state.SkipWithError(combined.error().fmt().c_str());
    benchmark::DoNotOptimize(combined);
  }
  state.SetComplexityN(state.range(0));
}
// Range takes both ends and the powers of two between them, so the sizes are 125, 128, 256, 512,
// 1024 and 2000. Complexity fits the times to a straight line in the number of copies.
BENCHMARK(BM_Combine)->RangeMultiplier(2)->Range(125, 2000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// A saved document of `pages` pages, each with its own content stream, all
// sharing one font and one image; an outline entry every 100 pages.
base::SharedBytes many_pages(std::size_t pages) {
  // The new document has its catalog as object 2, whose /Pages entry leads to the page tree root
  // that every page needs as /Parent.
  cos::Document doc = cos::Document::new_document();
  const cos::ObjectId root = doc.object(2)->as_dict()->get_reference(names::kPages).value();
  const cos::ObjectId font =
      doc.add_object(cos::Dictionary::from_iter({{names::kType, cos::Object::name(names::kFont)},
                                                 {names::kSubtype, cos::Object::name("Type1")},
                                                 {names::kBaseFont, cos::Object::name("Helvetica")}}))
          .value();
  // 16 by 16 pixels at 8 bits in one gray channel take exactly the 256 bytes given as data.
  const cos::ObjectId image =
      doc.add_object(cos::Stream(cos::Dictionary::from_iter({{names::kSubtype, cos::Object::name("Image")},
                                                             {names::kWidth, cos::Object(16)},
                                                             {names::kHeight, cos::Object(16)},
                                                             {names::kBitsPerComponent, cos::Object(8)},
                                                             {names::kColorSpace, cos::Object::name("DeviceGray")}}),
                                 base::ByteVec(256, 0x80)))
          .value();
  // The kids are gathered here and written to the tree root once at the end, which spares an
  // update of the root for every page.
  cos::Object::Array kids;
  for (std::size_t i = 0; i < pages; ++i) {
    const std::string text =
        "BT /F1 12 Tf 72 720 Td (Page " + std::to_string(i + 1) + ") Tj ET q 50 0 0 50 72 600 cm /Im Do Q";
    const cos::ObjectId content = doc.add_object(cos::Stream(cos::Dictionary(), base::to_vec(text))).value();
    // Each page has its own resources dictionary, but the entries refer to the one font and the
    // one image. A part cut out of the document therefore needs both of them along with its page.
    const cos::Dictionary resources =
        cos::Dictionary::from_iter({{names::kFont, cos::Dictionary::from_iter({{"F1", font}})},
                                    {names::kXObject, cos::Dictionary::from_iter({{"Im", image}})}});
    const cos::ObjectId page =
        doc.add_object(cos::Dictionary::from_iter({{names::kType, cos::Object::name(names::kPage)},
                                                   {names::kParent, root},
                                                   {names::kMediaBox, cos::Object::Array{0, 0, 612, 792}},
                                                   {names::kResources, resources},
                                                   {names::kContents, content}}))
            .value();
    kids.emplace_back(page);
  }
  // The tree is flat, so /Count, which counts leaf pages, equals the length of /Kids.
  const auto count = static_cast<std::int64_t>(pages);
  (void)doc.update_dictionary(root.number, root.generation, [&](cos::Dictionary& d) {
    d.set(names::kKids, kids);
    d.set(names::kCount, count);
  });
  return std::make_shared<const base::ReadOnlyBytes>(doc.save(cos::SaveOptions::defaults()).value().bytes);
}

// Single-page files of every page: load, prepare, then extract and save
// each part.
void split_file(const base::SharedBytes& bytes, const fs::path& dir, benchmark::State& state) {
  // The extractor is prepared once and then used for every part, so work on the whole document is
  // not repeated 10,000 times.
  auto loaded = cos::Document::load(bytes);
  if (!loaded.ok()) return state.SkipWithError("the input does not load");
  auto extractor = import::PageExtractor::prepare(*loaded);
  if (!extractor.ok()) return state.SkipWithError(extractor.error().fmt().c_str());
  // Every{1} yields ranges of a single page, so range.start alone describes the part.
  for (const PageRange range : PageSelection(PageSelection::Every{1}).resolve(extractor->page_count())) {
    const std::vector<std::uint64_t> part{range.start};
    auto extracted = extractor->extract(part);
    if (!extracted.ok()) return state.SkipWithError(extracted.error().fmt().c_str());
    auto saved = extracted->save(cos::SaveOptions::defaults());
    if (!saved.ok()) return state.SkipWithError(saved.error().fmt().c_str());
    // Page indexes start at 0 and file names at 1: the range starting at 4999 becomes
    // ours-5000.pdf, the part that BM_SplitVersusQpdf checks.
    testkit::write_file(dir / ("ours-" + std::to_string(range.start + 1) + ".pdf"), saved->bytes);
  }
}

// Building the input happens before the loop and is not timed. Our side gets the bytes from
// memory, while qpdf reads the same bytes from in.pdf; both write one file per page into the
// scratch directory.
void BM_SplitVersusQpdf(benchmark::State& state) {
  constexpr std::size_t kPages = 10'000;
  const testkit::ScratchDir dir;
  const base::SharedBytes bytes = many_pages(kPages);
  testkit::write_file(dir / "in.pdf", *bytes);
  double ours_s = 0, qpdf_s = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    split_file(bytes, dir.path(), state);
    ours_s += seconds_since(t0);
    const auto t1 = Clock::now();
    // With --split-pages the output name is a pattern: qpdf adds the page number to it for each
    // file, so the parts don't overwrite each other or ours.
    const testkit::ProcessResult q = testkit::run_tool(
        {"qpdf", "--split-pages", (dir / "in.pdf").string(), (dir / "qpdf.pdf").string()}, {.seconds = 600});
    qpdf_s += seconds_since(t1);
    if (!q.ok() && !q.exited_with(3)) state.SkipWithError(("qpdf: " + q.describe()).c_str());
  }
  // One part from the middle stands for all of them, as running qpdf on 10,000 files would take
  // far longer than the benchmark.
  if (!passes_qpdf_check(dir / "ours-5000.pdf")) state.SkipWithError("qpdf --check fails on a part");
  const double n = static_cast<double>(state.iterations());
  state.counters["parts"] = static_cast<double>(kPages);
  state.counters["vellarin_s"] = ours_s / n;
  state.counters["qpdf_s"] = qpdf_s / n;
  state.counters["vs_qpdf"] = ours_s / qpdf_s;
}
BENCHMARK(BM_SplitVersusQpdf)->Unit(benchmark::kSecond)->Iterations(2);

// The split alone, in memory, at several sizes.
void BM_Split(benchmark::State& state) {
  const cos::Document loaded = cos::Document::load(many_pages(static_cast<std::size_t>(state.range(0)))).value();
  for (auto _ : state) {
    // Prepared inside the timed loop, so the one-time cost is part of the result and must itself
    // grow no faster than the page count.
    auto extractor = import::PageExtractor::prepare(loaded);
    for (std::uint64_t i = 0; i < extractor->page_count(); ++i) {
      const std::vector<std::uint64_t> part{i};
      auto extracted = extractor->extract(part);
      benchmark::DoNotOptimize(extracted);
    }
  }
  state.SetComplexityN(state.range(0));
}
// The sizes are 1250, 2048, 4096, 8192, 16384 and 20000 pages. Work that went through the whole
// document for each page would show here as a poor linear fit.
BENCHMARK(BM_Split)->RangeMultiplier(2)->Range(1250, 20000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// A document holding `images` images of 64 KiB each, every second one a
// copy of the one before it.
cos::Document images_document(std::size_t images) {
  cos::Document doc = cos::Document::new_document();
  for (std::size_t i = 0; i < images; ++i) {
    base::ByteVec data(64 * 1024);
    // i / 2 gives neighbours the same bytes: images 0 and 1 use 0, images 2 and 3 use 1. The sum
    // is cut to 8 bits, so the contents repeat after 512 images; with 1,024 images each content
    // occurs four times.
    for (std::size_t b = 0; b < data.size(); ++b) data[b] = static_cast<std::uint8_t>((b * 31 + i / 2) & 0xFF);
    (void)doc.add_object(
        cos::Stream(cos::Dictionary::from_iter({{names::kSubtype, cos::Object::name("Image")}}), std::move(data)));
  }
  return doc;
}

void BM_DedupeStreamBytes(benchmark::State& state) {
  const cos::Document document = images_document(static_cast<std::size_t>(state.range(0)));
  std::vector<cos::ObjectId> all;
  // The ids are collected once from the original and used for every clone, which has the same
  // object numbers.
  for (const std::uint32_t n : document.object_numbers()) all.push_back({n, document.generation(n)});
  for (auto _ : state) {
    // Deduplication changes the document, so each iteration needs a fresh clone. The clock is
    // stopped meanwhile to keep copying out of the result.
    state.PauseTiming();
    cos::Document copy = document.clone();
    state.ResumeTiming();
    benchmark::DoNotOptimize(dedupe::dedupe_objects(copy, all, false));
  }
  // Each image is 64 KiB, so 128 images make 8 MiB per iteration and 2,048 make 128 MiB.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) * 64 * 1024);
  // N is given in bytes rather than images, so the fitted coefficient is a cost per byte of stream
  // data.
  state.SetComplexityN(state.range(0) * 64 * 1024);
}
BENCHMARK(BM_DedupeStreamBytes)
    ->RangeMultiplier(2)
    ->Range(128, 2048)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vl::organize

// Supplies main, which runs the benchmarks registered above; a filter on the command line can pick
// some of them.
BENCHMARK_MAIN();
