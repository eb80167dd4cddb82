// Listing the comments of a document of many pages, ten comments each: the
// list alone at several sizes (one walk of the pages: it must grow
// linearly), and the whole job for 10,000 pages (load, list) next to mutool
// listing the same annotations with a short script, in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "annot/comment_list.hpp"
#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::annot {
namespace {

namespace names = cos::names;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kCommentsPerPage = 10;

// The subtype, contents and rectangle of each annotation of each page.
constexpr char kMutoolScript[] = R"js(
var doc = new PDFDocument(scriptArgs[0]);
var n = 0;
for (var p = 0; p < doc.countPages(); ++p) {
  var annots = doc.findPage(p).get("Annots");
  for (var i = 0; i < annots.length; ++i) {
    var a = annots.get(i);
    if (a.get("Subtype").asName() && a.get("Contents").asString() && a.get("Rect").length == 4) ++n;
  }
}
print(n);
)js";

// A saved file of `pages` pages, each with ten sticky notes at different
// heights, listed in reverse order so that sorting has work to do.
base::SharedBytes commented_file(std::size_t pages) {
  cos::Document doc = cos::Document::new_document();
  const cos::ObjectId root = doc.object(2)->as_dict()->get_reference(names::kPages).value();
  cos::Object::Array kids;
  for (std::size_t i = 0; i < pages; ++i) {
    const cos::ObjectId page =
        doc.add_object(cos::Dictionary::from_iter({{names::kType, cos::Object::name(names::kPage)},
                                                   {names::kParent, root},
                                                   {names::kMediaBox, cos::Object::Array{0, 0, 612, 792}}}))
            .value();
    cos::Object::Array annots;
    for (std::size_t k = 0; k < kCommentsPerPage; ++k) {
      const double y = 100 + 60.0 * static_cast<double>(k);
      annots.insert(
          annots.begin(),
          doc.add_object(cos::Dictionary::from_iter(
                             {{names::kType, cos::Object::name(names::kAnnot)},
                              {names::kSubtype, cos::Object::name(names::kText)},
                              {names::kRect, cos::Object::Array{72.0, y, 92.0, y + 20}},
                              {names::kContents, cos::PdfString::literal("note " + std::to_string(k))},
                              {names::kT, cos::PdfString::literal("Reviewer")},
                              {names::kNM, cos::PdfString::literal(std::to_string(i) + "-" + std::to_string(k))},
                              {names::kP, page}}))
              .value());
    }
    (void)doc.update_dictionary(page.number, page.generation,
                                [&](cos::Dictionary& d) { d.set(names::kAnnots, annots); });
    kids.emplace_back(page);
  }
  const auto count = static_cast<std::int64_t>(pages);
  (void)doc.update_dictionary(root.number, root.generation, [&](cos::Dictionary& d) {
    d.set(names::kKids, kids);
    d.set(names::kCount, count);
  });
  return std::make_shared<const base::ReadOnlyBytes>(doc.save(cos::SaveOptions::defaults()).value().bytes);
}

// The list alone, on a loaded document whose objects are already read.
void BM_ListComments(benchmark::State& state) {
  const auto pages = static_cast<std::size_t>(state.range(0));
  const cos::Document doc = cos::Document::load(commented_file(pages)).value();
  for (const std::uint32_t n : doc.object_numbers()) benchmark::DoNotOptimize(doc.object(n));
  for (auto _ : state) {
    const std::vector<CommentEntry> list = list_comments(doc);
    if (list.size() != pages * kCommentsPerPage) state.SkipWithError("comments missing");
    benchmark::DoNotOptimize(list);
  }
  state.SetComplexityN(state.range(0));
  state.counters["comments"] = static_cast<double>(pages * kCommentsPerPage);
}
BENCHMARK(BM_ListComments)
    ->RangeMultiplier(2)
    ->Range(1250, 10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// Load and list 10,000 pages × 10 comments; and mutool doing the same.
void BM_ListVersusMutool(benchmark::State& state) {
  constexpr std::size_t kPages = 10'000;
  if (!testkit::tool_available("mutool")) {
    state.SkipWithError("mutool is not installed");
    return;
  }
  const testkit::ScratchDir dir;
  const base::SharedBytes bytes = commented_file(kPages);
  testkit::write_file(dir / "in.pdf", *bytes);
  testkit::write_file(dir / "list.js", base::to_vec(kMutoolScript));
  double ours_s = 0;
  double mutool_s = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const cos::Document doc = cos::Document::load(bytes).value();
    const std::vector<CommentEntry> list = list_comments(doc);
    const auto t1 = Clock::now();
    const testkit::ProcessResult mutool =
        testkit::run_tool({"mutool", "run", (dir / "list.js").string(), (dir / "in.pdf").string()});
    const auto t2 = Clock::now();
    if (list.size() != kPages * kCommentsPerPage) state.SkipWithError("comments missing");
    if (!mutool.ok() || std::stoul(mutool.out) != kPages * kCommentsPerPage) {
      state.SkipWithError(("mutool: " + mutool.describe() + " " + mutool.err).c_str());
    }
    ours_s += std::chrono::duration<double>(t1 - t0).count();
    mutool_s += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["comments"] = static_cast<double>(kPages * kCommentsPerPage);
  state.counters["vellarin_s"] = ours_s / n;
  state.counters["mutool_s"] = mutool_s / n;
  state.counters["ratio"] = ours_s / mutool_s;
}
BENCHMARK(BM_ListVersusMutool)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
}  // namespace vl::annot

BENCHMARK_MAIN();
