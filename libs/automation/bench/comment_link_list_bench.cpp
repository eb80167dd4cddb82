// Listing comments and links as whole processes, next to mutool in the same
// run: comment_list of a generated 10,000-page document with ten comments a
// page, replies, replies to replies and review states among them, and
// link_list of pdfjs__freeculture, each against a mutool script that lists
// the same annotations as JSON.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPages = 10'000;
constexpr int kPerPage = 10;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Page p is object 3 + 11p, its comments the ten objects after it: five
// top-level comments with ids, two replies to the note, one reply to the
// first reply, a review state and a checkmark. Every comment carries an
// appearance (one shared form), as saved comments do, so that opening
// draws none.
std::string commented_document() {
  const int appearance = 3 + kPages * (kPerPage + 1);
  std::string objects = testkit::obj(1, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (int p = 0; p < kPages; ++p) {
    const int page = 3 + p * (kPerPage + 1);
    const auto ref = [&](int i) { return std::to_string(page + i) + " 0 R"; };
    const std::string id = std::to_string(p);
    kids += ref(0) + " ";
    std::string annots;
    for (int i = 1; i <= kPerPage; ++i) annots += ref(i) + " ";
    objects += testkit::obj(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + annots + "] >>");
    const std::string common = " /Type /Annot /P " + ref(0) + " /T (Reviewer) /M (D:20240102030405Z) /AP << /N " +
                               std::to_string(appearance) + " 0 R >>";
    const char* top[] = {
        "/Subtype /Text /Rect [50 700 70 720] /Contents (Please check this paragraph) /Name /Comment",
        "/Subtype /Square /Rect [100 500 300 600] /C [1 0 0] /BS << /W 2 >> /Contents (Box)",
        "/Subtype /Highlight /Rect [72 400 300 414] /QuadPoints [72 414 300 414 72 400 300 400] /C [1 1 0]",
        "/Subtype /FreeText /Rect [320 300 520 340] /DA (/Helv 12 Tf 0 g) /Contents (Typed remark)",
        "/Subtype /Line /Rect [90 190 310 210] /L [100 200 300 200] /LE [/None /OpenArrow] /C [0 0 1]",
    };
    for (int i = 0; i < 5; ++i) {
      objects += testkit::obj(
          page + 1 + i, std::string("<<") + common + " /NM (c" + id + "-" + std::to_string(i) + ") " + top[i] + " >>");
    }
    const std::string reply = common + " /Subtype /Text /Rect [50 700 70 720] /Open false";
    objects += testkit::obj(page + 6, "<<" + reply + " /NM (r" + id + "-0) /IRT " + ref(1) + " /Contents (Agreed) >>");
    objects += testkit::obj(page + 7, "<<" + reply + " /NM (r" + id + "-1) /IRT " + ref(1) + " /Contents (Done) >>");
    objects += testkit::obj(page + 8, "<<" + reply + " /NM (r" + id + "-2) /IRT " + ref(6) + " /Contents (Thanks) >>");
    objects += testkit::obj(
        page + 9, "<<" + reply + " /NM (s" + id + "-0) /IRT " + ref(1) + " /State (Accepted) /StateModel (Review) >>");
    objects += testkit::obj(
        page + 10, "<<" + reply + " /NM (s" + id + "-1) /IRT " + ref(2) + " /State (Marked) /StateModel (Marked) >>");
  }
  objects += testkit::obj(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>");
  objects += testkit::obj(appearance,
                          "<< /Type /XObject /Subtype /Form /BBox [0 0 20 20] /Length {{len}} >>\nstream\n"
                          "0 0 20 20 re S\nendstream");
  const auto bytes = testkit::pdf_bytes("%PDF-1.7\n" + objects + "{{xref}}trailer\n<< /Size " +
                                        std::to_string(appearance + 1) + " /Root 1 0 R >>\n{{startxref}}\n%%EOF\n");
  return std::string(bytes->begin(), bytes->end());
}

// One JSON line a comment: MuJS slows down badly while building one array
// of 100,000 records, so the peer prints as it goes.
constexpr char kMutoolComments[] = R"js(
var doc = new PDFDocument(scriptArgs[0]);
function text(o) { return o === undefined ? null : o.asString(); }
function rect(o) { return [o.get(0).asNumber(), o.get(1).asNumber(), o.get(2).asNumber(), o.get(3).asNumber()]; }
for (var p = 0, n = doc.countPages(); p < n; ++p) {
  var annots = doc.loadPage(p).getAnnotations();
  for (var i = 0; i < annots.length; ++i) {
    var a = annots[i], o = a.getObject(), irt = o.get("IRT");
    print(JSON.stringify({page: p + 1, index: i + 1, type: a.getType(), id: text(o.get("NM")),
                          contents: a.getContents(), rect: rect(o.get("Rect")),
                          reply_to: irt === undefined ? null : irt.asIndirect(), state: text(o.get("State"))}));
  }
}
)js";

constexpr char kMutoolLinks[] = R"js(
var doc = new PDFDocument(scriptArgs[0]);
var out = [];
for (var p = 0, n = doc.countPages(); p < n; ++p) {
  var links = doc.loadPage(p).getLinks();
  for (var i = 0; i < links.length; ++i) out.push({page: p + 1, rect: links[i].bounds, uri: links[i].uri});
}
print(JSON.stringify({count: out.length, links: out}));
)js";

// One vellarin-cli run of doc_open and the tool against one mutool run of
// the script, timed in turn; the counters give both and their ratio.
void versus_mutool(benchmark::State& state, const fs::path& dir, const std::string& pdf, const std::string& tool,
                   const std::string& script) {
  std::ofstream(dir / "steps.json") << R"([{"tool": "doc_open", "args": {"path": ")" << pdf << R"("}},)"
                                    << R"({"tool": ")" << tool << R"(", "args": {"doc": 1}}])";
  std::ofstream(dir / "list.js") << script;
  double ours = 0;
  double mutool = 0;
  std::size_t printed = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const testkit::ProcessResult ran = testkit::run_tool(
        {VL_CLI, "run", "--script", (dir / "steps.json").string(), "--root", dir.string()}, {.seconds = 300});
    ours += seconds_since(t0);
    const auto t1 = Clock::now();
    const testkit::ProcessResult peer =
        testkit::run_tool({"mutool", "run", (dir / "list.js").string(), dir / pdf}, {.seconds = 300});
    mutool += seconds_since(t1);
    if (!ran.ok() || !peer.ok()) {
      state.SkipWithError((ran.ok() ? "mutool: " + peer.describe() : "vellarin-cli: " + ran.describe()).c_str());
      return;
    }
    printed = ran.out.size();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_s"] = ours / n;
  state.counters["mutool_s"] = mutool / n;
  state.counters["ratio"] = ours / mutool;
  state.counters["printed_bytes"] = static_cast<double>(printed);
}

void BM_CommentListVersusMutool(benchmark::State& state) {
  if (!testkit::tool_available("mutool")) {
    state.SkipWithError("needs mutool");
    return;
  }
  testkit::ScratchDir dir;
  std::ofstream(dir / "comments.pdf", std::ios::binary) << commented_document();
  state.counters["comments"] = kPages * kPerPage;
  versus_mutool(state, dir.path(), "comments.pdf", "comment_list", kMutoolComments);
}
BENCHMARK(BM_CommentListVersusMutool)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LinkListVersusMutool(benchmark::State& state) {
  const fs::path book = testkit::corpus_dir() / "pdfjs__freeculture.pdf";
  if (!testkit::corpus_available() || !testkit::tool_available("mutool")) {
    state.SkipWithError("needs the corpus and mutool");
    return;
  }
  testkit::ScratchDir dir;
  fs::copy_file(book, dir / "book.pdf");
  versus_mutool(state, dir.path(), "book.pdf", "link_list", kMutoolLinks);
}
BENCHMARK(BM_LinkListVersusMutool)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace vl::automation

BENCHMARK_MAIN();
