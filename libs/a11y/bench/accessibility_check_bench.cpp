// The default accessibility check (load included) next to pdfinfo reading
// the tag tree and its text, on the same files in the same run: a corpus
// file with a Document/Part/Sect tree, and a generated tagged file of
// 2,000 pages with 100 elements a page, each marking a line of text. The
// tree reading alone at several sizes must grow linearly, and a hostile
// tree of 2,000,000 elements (the record's limit) loads and checks in
// under 1 s.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "a11y/rules.hpp"
#include "a11y/struct_tree.hpp"
#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "cos/pdf_string.hpp"
#include "model/page.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::a11y {
namespace {

using Clock = std::chrono::steady_clock;
using cos::Object;

// Sets both the lines drawn on a page and the elements that tag them. With the first line at y 780
// and steps of 7, the 100th sits at 780 - 99 * 7 = 87, still on the page.
constexpr std::size_t kElementsPerPage = 100;

// Pages of P elements, each over one MCID that shows a line of text.
base::SharedBytes tagged_file(std::size_t pages) {
  cos::Document doc = cos::Document::new_document();
  // Found by fixed number: object 2 of a new document must be a dictionary with a /Pages
  // reference.
  const cos::ObjectId pages_id = doc.object(2)->as_dict()->get_reference("Pages").value();
  const cos::ObjectId font = doc.add_object(cos::Dictionary::from_iter({{"Type", Object::name("Font")},
                                                                        {"Subtype", Object::name("Type1")},
                                                                        {"BaseFont", Object::name("Helvetica")}}))
                                 .value();
  // The root and the Document element are added empty because the links run both ways: each P
  // needs its parent's id in /P, while the parent's /K needs the ids of all its P. Both are filled
  // in once the loop is done.
  const cos::ObjectId root_id = doc.add_object(cos::Dictionary()).value();
  const cos::ObjectId document_id = doc.add_object(cos::Dictionary()).value();
  Object::Array kids;
  Object::Array elements;
  for (std::size_t p = 0; p < pages; ++p) {
    std::string content = "BT /F1 6 Tf 20 780 Td\n";
    for (std::size_t e = 0; e < kElementsPerPage; ++e) {
      // MCIDs start again at 0 on each page, so a number identifies a line only together with the
      // element's /Pg.
      content += "/P <</MCID " + std::to_string(e) + ">> BDC (Line " + std::to_string(e) + ") Tj 0 -7 Td EMC\n";
    }
    content += "ET\n";
    const cos::ObjectId stream =
        doc.add_object(Object(cos::Stream::new_compressed(cos::Dictionary(), base::as_bytes(content)))).value();
    const cos::ObjectId page =
        doc.add_object(cos::Dictionary::from_iter(
                           {{"Type", Object::name("Page")},
                            {"Parent", pages_id},
                            {"MediaBox", Object::Array{0, 0, 612, 792}},
                            {"Contents", stream},
                            {"Resources", cos::Dictionary::from_iter(
                                              {{"Font", cos::Dictionary::from_iter({{"F1", Object(font)}})}})}}))
            .value();
    kids.emplace_back(page);
    for (std::size_t e = 0; e < kElementsPerPage; ++e) {
      elements.emplace_back(
          doc
              .add_object(cos::Dictionary::from_iter(
                  {{"S", Object::name("P")}, {"P", document_id}, {"Pg", page}, {"K", static_cast<std::int64_t>(e)}}))
              .value());
    }
  }
  (void)doc.update_dictionary(pages_id.number, pages_id.generation, [&](cos::Dictionary& d) {
    d.set("Kids", kids);
    // The page tree is flat, so /Count equals the length of /Kids.
    d.set("Count", static_cast<std::int64_t>(pages));
  });
  (void)doc.update_dictionary(document_id.number, document_id.generation, [&](cos::Dictionary& d) {
    d.set("S", Object::name("Document"));
    d.set("P", root_id);
    // One /K array holds every P of the file: 200,000 references at 2,000 pages.
    d.set("K", elements);
  });
  (void)doc.update_dictionary(root_id.number, root_id.generation, [&](cos::Dictionary& d) {
    d.set("Type", Object::name("StructTreeRoot"));
    d.set("K", document_id);
  });
  const cos::ObjectId catalog = *doc.root_id();
  (void)doc.update_dictionary(catalog.number, catalog.generation, [&](cos::Dictionary& d) {
    d.set("StructTreeRoot", root_id);
    d.set("MarkInfo", cos::Dictionary::from_iter({{"Marked", true}}));
  });
  return std::make_shared<const base::ReadOnlyBytes>(doc.save(cos::SaveOptions::defaults()).value().bytes);
}

void BM_ReadTree(benchmark::State& state) {
  const auto pages = static_cast<std::size_t>(state.range(0));
  // Loading and listing the pages stay outside the loop, so only the tree reading is timed.
  const cos::Document doc = cos::Document::load(tagged_file(pages)).value();
  const std::vector<model::Page> list = model::pages(doc);
  for (auto _ : state) {
    const StructTree tree = structure::read_tree(doc, list);
    // The extra one is the Document element; the StructTreeRoot itself is not an element. 250
    // pages give 25,001.
    if (tree.size() != pages * kElementsPerPage + 1) state.SkipWithError("elements missing");
    benchmark::DoNotOptimize(tree);
  }
  state.SetComplexityN(state.range(0));
}
// Range fills in powers of the multiplier between its ends, so the sizes are 250, 256, 512, 1024
// and 2000 pages. The fit to oN is reported, not enforced.
BENCHMARK(BM_ReadTree)->RangeMultiplier(2)->Range(250, 2000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// Load and check, against pdfinfo -struct-text, timed in turn.
void check_versus_pdfinfo(benchmark::State& state, const base::SharedBytes& bytes) {
  if (!testkit::tool_available("pdfinfo")) {
    state.SkipWithError("pdfinfo is not installed");
    return;
  }
  const testkit::ScratchDir dir;
  // Written before the loop, so the cost of writing counts for neither side.
  testkit::write_file(dir / "in.pdf", *bytes);
  double ours_s = 0;
  double peer_s = 0;
  for (auto _ : state) {
    // Timed by hand because the benchmark's own time covers both tools together. Our part starts
    // from bytes in memory, while pdfinfo's includes starting a process and reading the file.
    const auto t0 = Clock::now();
    const cos::Document doc = cos::Document::load(bytes).value();
    const Report report = check(doc, CheckOptions::defaults());
    const auto t1 = Clock::now();
    const testkit::ProcessResult peer = testkit::run_tool({"pdfinfo", "-struct-text", (dir / "in.pdf").string()});
    const auto t2 = Clock::now();
    // Both results are tested after the last clock reading, which keeps the tests out of both
    // times.
    if (report.results.size() != kRuleCount) state.SkipWithError("results missing");
    if (!peer.ok()) state.SkipWithError(("pdfinfo: " + peer.describe()).c_str());
    ours_s += std::chrono::duration<double>(t1 - t0).count();
    peer_s += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["vellarin_s"] = ours_s / n;
  state.counters["pdfinfo_s"] = peer_s / n;
  // A ratio of the two sums, in which the iteration count cancels out. Below 1 means our check was
  // faster: 0.5 s against 1 s gives 0.5.
  state.counters["ratio"] = ours_s / peer_s;
}

void BM_CheckGeneratedVersusPdfinfo(benchmark::State& state) { check_versus_pdfinfo(state, tagged_file(2000)); }
BENCHMARK(BM_CheckGeneratedVersusPdfinfo)->Unit(benchmark::kSecond)->Iterations(3);

void BM_CheckCorpusFileVersusPdfinfo(benchmark::State& state) {
  const auto path = testkit::corpus_dir() / "opf__504076.pdf";
  const base::ByteVec bytes = testkit::read_file(path);
  if (bytes.empty()) {
    state.SkipWithError("no corpus file opf__504076.pdf");
    return;
  }
  check_versus_pdfinfo(state, std::make_shared<const base::ReadOnlyBytes>(bytes));
}
BENCHMARK(BM_CheckCorpusFileVersusPdfinfo)->Unit(benchmark::kMillisecond)->Iterations(20);

// 201 root Divs of 10,000 P each, as written by a hostile producer: the
// record stops at 2,000,000 elements. The P are inline, or each an object
// of its own, as in most real files (numbered from 300).
base::SharedBytes hostile_tree_file(bool element_objects) {
  std::string kids;
  std::string objects;
  // The Divs take numbers 20 to 220, so P objects counted from 300 can't collide with them.
  std::uint32_t next = 300;
  // 201 Divs with their P make 2,010,201 elements. In document order 199 full Divs take 1,990,199
  // of the record, so the limit falls inside the 200th and the last Div is never reached.
  for (int d = 0; d < 201; ++d) {
    std::string div = "<< /S /Div /K [";
    for (int i = 0; i < 10'000; ++i) {
      if (!element_objects) {
        div += "<</S/P>>";
        continue;
      }
      div += std::to_string(next) + " 0 R ";
      // The number moves on only here, after the reference above has used it, so both name the
      // same object.
      objects += testkit::obj(static_cast<int>(next++), "<</S/P>>");
    }
    div += "] >>";
    kids += std::to_string(20 + d) + " 0 R ";
    objects += testkit::obj(20 + d, div);
  }
  return testkit::pdf_bytes("%PDF-1.7\n" + testkit::document("/StructTreeRoot << /K [" + kids + "] >>", 2) + objects +
                            "{{xref}}trailer\n<< /Size " + std::to_string(next) +
                            " /Root 1 0 R >>\n{{startxref}}\n%%EOF\n");
}

void BM_CheckHostileTree(benchmark::State& state) {
  // Built once, outside the timing; each iteration then covers the load as well as the check.
  const auto bytes = hostile_tree_file(state.range(0) != 0);
  for (auto _ : state) {
    const cos::Document doc = cos::Document::load(bytes).value();
    const Report report = check(doc, CheckOptions::defaults());
    // A tree cut off at the limit must still give a result for every rule.
    if (report.results.size() != kRuleCount) state.SkipWithError("results missing");
    benchmark::DoNotOptimize(report);
  }
}
// Argument 0 writes the P inline and 1 as separate objects, which adds over two million objects to
// the load.
BENCHMARK(BM_CheckHostileTree)
    ->ArgName("element_objects")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace vl::a11y

// Defines main, so it has to stand outside the namespaces.
BENCHMARK_MAIN();
