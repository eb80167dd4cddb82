// Deleting half the pages of a document whose every page holds a form
// field: the edit alone at several sizes (it must grow linearly), and the
// whole job (load, delete 5,000 of 10,000 pages, save) next to
// `qpdf in.pdf --pages in.pdf 1-z:odd -- out.pdf` doing the same, in the
// same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "organize/page_edits.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::organize {
namespace {

namespace names = cos::names;
using Clock = std::chrono::steady_clock;

// A saved file of `pages` pages, each with a small content stream and one
// text field whose widget is merged with it and listed in /AcroForm /Fields.
base::SharedBytes form_file(std::size_t pages) {
  cos::Document doc = cos::Document::new_document();
  const cos::ObjectId root = doc.object(2)->as_dict()->get_reference(names::kPages).value();
  cos::Object::Array kids;
  cos::Object::Array fields;
  for (std::size_t i = 0; i < pages; ++i) {
    const std::string text = "0 0 1 rg 72 72 " + std::to_string(100 + i % 300) + " 100 re f";
    const cos::ObjectId content = doc.add_object(cos::Stream(cos::Dictionary(), base::to_vec(text))).value();
    const cos::ObjectId widget =
        doc.add_object(cos::Dictionary::from_iter({{names::kType, cos::Object::name("Annot")},
                                                   {names::kSubtype, cos::Object::name(names::kWidget)},
                                                   {"FT", cos::Object::name("Tx")},
                                                   {"T", cos::PdfString::literal("field" + std::to_string(i))},
                                                   {"Rect", cos::Object::Array{72, 600, 300, 624}}}))
            .value();
    const cos::ObjectId page =
        doc.add_object(cos::Dictionary::from_iter({{names::kType, cos::Object::name(names::kPage)},
                                                   {names::kParent, root},
                                                   {names::kMediaBox, cos::Object::Array{0, 0, 612, 792}},
                                                   {names::kContents, content},
                                                   {names::kAnnots, cos::Object::Array{widget}}}))
            .value();
    (void)doc.update_dictionary(widget.number, widget.generation, [&](cos::Dictionary& d) { d.set("P", page); });
    kids.emplace_back(page);
    fields.emplace_back(widget);
  }
  const auto count = static_cast<std::int64_t>(pages);
  (void)doc.update_dictionary(root.number, root.generation, [&](cos::Dictionary& d) {
    d.set(names::kKids, kids);
    d.set(names::kCount, count);
  });
  (void)doc.update_dictionary(2, 0, [&](cos::Dictionary& d) {
    d.set(names::kAcroForm, cos::Dictionary::from_iter({{names::kFields, fields}}));
  });
  return std::make_shared<const base::ReadOnlyBytes>(doc.save(cos::SaveOptions::defaults()).value().bytes);
}

std::vector<std::uint64_t> every_other_page(std::size_t pages) {
  std::vector<std::uint64_t> odd;
  for (std::uint64_t i = 1; i < pages; i += 2) odd.push_back(i);
  return odd;
}

// The edit alone, on a loaded document whose objects are already read.
void BM_DeleteHalfThePages(benchmark::State& state) {
  const auto pages = static_cast<std::size_t>(state.range(0));
  const cos::Document loaded = cos::Document::load(form_file(pages)).value();
  for (const std::uint32_t n : loaded.object_numbers()) benchmark::DoNotOptimize(loaded.object(n));
  const std::vector<std::uint64_t> odd = every_other_page(pages);
  for (auto _ : state) {
    state.PauseTiming();
    cos::Document doc = loaded.clone();
    state.ResumeTiming();
    const auto deleted = delete_pages(doc, odd);
    if (!deleted.ok()) state.SkipWithError(deleted.error().fmt().c_str());
    benchmark::DoNotOptimize(doc);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DeleteHalfThePages)
    ->RangeMultiplier(2)
    ->Range(2500, 40000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// Load, delete 5,000 of 10,000 pages, save; and qpdf doing the same.
void BM_DeleteVersusQpdf(benchmark::State& state) {
  constexpr std::size_t kPages = 10'000;
  const testkit::ScratchDir dir;
  const base::SharedBytes bytes = form_file(kPages);
  testkit::write_file(dir / "in.pdf", *bytes);
  const std::vector<std::uint64_t> odd = every_other_page(kPages);
  double ours_s = 0;
  double qpdf_s = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    cos::Document doc = cos::Document::load(bytes).value();
    if (!delete_pages(doc, odd).ok()) state.SkipWithError("delete failed");
    testkit::write_file(dir / "ours.pdf", doc.save(cos::SaveOptions::defaults()).value().bytes);
    const auto t1 = Clock::now();
    const testkit::ProcessResult qpdf =
        testkit::run_tool({"qpdf", (dir / "in.pdf").string(), "--pages", (dir / "in.pdf").string(), "1-z:odd", "--",
                           (dir / "qpdf.pdf").string()});
    const auto t2 = Clock::now();
    if (!qpdf.ok()) state.SkipWithError(("qpdf: " + qpdf.describe()).c_str());
    ours_s += std::chrono::duration<double>(t1 - t0).count();
    qpdf_s += std::chrono::duration<double>(t2 - t1).count();
  }
  // Timings count only for a file qpdf accepts.
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", (dir / "ours.pdf").string()});
  if (!check.exited_with(0) && !check.exited_with(3)) state.SkipWithError("qpdf --check fails on the result");
  const double n = static_cast<double>(state.iterations());
  state.counters["pages_kept"] = static_cast<double>(kPages - odd.size());
  state.counters["vellarin_s"] = ours_s / n;
  state.counters["qpdf_s"] = qpdf_s / n;
  state.counters["ratio"] = ours_s / qpdf_s;
}
BENCHMARK(BM_DeleteVersusQpdf)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
}  // namespace vl::organize

BENCHMARK_MAIN();
