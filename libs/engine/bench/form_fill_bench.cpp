// Filling forms and finding fill-in areas, next to the peers in the same run:
// every text field of pdfjs__prefilled_f1040 filled and saved by one
// vellarin-cli process against a mutool script doing setTextValue on the
// same widgets; one fill in a generated 1,000-field form whose 200 calculated
// fields all recompute; detection on a page of 20,000 rectangles against
// pdftotext -bbox of that page.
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

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Wall time on a clock that never runs backwards, so the whole life of a child process counts, its
// start-up included, and a change of the system time cannot skew a sum.
double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Puts text in quotes as a JSON string. Just the quote and the backslash get a backslash in front,
// so a\b comes out as "a\\b"; other bytes pass through unchanged.
std::string json_text(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The first script argument is the form, the second the file to write. This goes widget by widget
// where our side goes by field name, so a field shown in several places is set once for each of
// them.
constexpr char kMutoolFill[] = R"js(
var doc = new PDFDocument(scriptArgs[0]);
for (var p = 0; p < doc.countPages(); ++p) {
  var widgets = doc.loadPage(p).getWidgets();
  for (var i = 0; i < widgets.length; ++i) {
    if (widgets[i].getFieldType() == "text") { widgets[i].setTextValue("1"); widgets[i].update(); }
  }
}
doc.save(scriptArgs[1]);
)js";

// The copy, the list of values and both scripts are made once before the loop. Each iteration then
// times two whole processes one after the other, each of which opens the form, fills it and saves
// it.
void BM_FillF1040VersusMutool(benchmark::State& state) {
  const fs::path form = testkit::corpus_dir() / "pdfjs__prefilled_f1040.pdf";
  if (!testkit::corpus_available() || !testkit::tool_available("mutool")) {
    state.SkipWithError("needs the corpus and mutool");
    return;
  }
  testkit::ScratchDir dir;
  // The steps use bare file names, with this folder passed as --root, so the form has to be here
  // under the name the first step opens.
  fs::copy_file(form, dir / "f1040.pdf");
  const auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(form));
  std::string values;
  std::size_t fields = 0;
  for (const forms::Field& field : forms::read_fields(cos::Document::load(bytes).value())) {
    if (field.kind != forms::FieldKind::Text || field.is_read_only()) continue;
    // The comma goes in front of each entry but the first: fields a and b give "a": "1","b": "1",
    // which fits between the braces of the values object.
    values += (values.empty() ? "" : ",") + json_text(field.name) + ": \"1\"";
    ++fields;
  }
  // The later steps refer to the document as 1, the one opened by the first step, so the order
  // open, fill, save matters. The temporary stream closes at the end of the statement, which puts
  // the script on disk before a process reads it.
  std::ofstream(dir / "steps.json") << R"([{"tool": "doc_open", "args": {"path": "f1040.pdf"}},)"
                                    << R"({"tool": "form_fill", "args": {"doc": 1, "values": {)" << values << "}}},"
                                    << R"({"tool": "doc_save", "args": {"doc": 1, "path": "ours.pdf"}}])";
  std::ofstream(dir / "fill.js") << kMutoolFill;
  double ours = 0;
  double mutool = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const testkit::ProcessResult ran =
        testkit::run_tool({VL_CLI, "run", "--script", (dir / "steps.json").string(), "--root", dir.path().string()});
    ours += seconds_since(t0);
    const auto t1 = Clock::now();
    const testkit::ProcessResult peer = testkit::run_tool(
        {"mutool", "run", (dir / "fill.js").string(), (dir / "f1040.pdf").string(), (dir / "mutool.pdf").string()});
    mutool += seconds_since(t1);
    // A process that failed may have stopped early, and its time would distort the ratio. When
    // both fail, the message is the one from vellarin-cli.
    if (!ran.ok() || !peer.ok()) {
      state.SkipWithError((ran.ok() ? "mutool: " + peer.err : "vellarin-cli: " + ran.err).c_str());
      return;
    }
  }
  // The time the framework prints spans both processes, so the separate figures are in these
  // counters. A ratio below 1 means our side was faster.
  const double n = static_cast<double>(state.iterations());
  state.counters["fields"] = static_cast<double>(fields);
  state.counters["ours_s"] = ours / n;
  state.counters["mutool_s"] = mutool / n;
  state.counters["ratio"] = ours / mutool;
}
BENCHMARK(BM_FillF1040VersusMutool)->Unit(benchmark::kMillisecond)->Iterations(5);

// 800 entry fields v0..v799 and 200 totals t0..t199, total i the sum of
// entries 4i..4i+3, all in the calculation order.
base::SharedBytes calculated_form() {
  // Entries must number four times the totals: the last total, t199, adds up v796 to v799.
  constexpr int kEntries = 800;
  constexpr int kTotals = 200;
  std::string objects;
  std::string refs;
  std::string order;
  // Objects 1 to 5 are the catalog, page tree, page, form and font written below; widgets start
  // clear of them.
  int number = 10;
  // Appends one object that is both field and widget, and returns its number for the calculation
  // order. Boxes of 26 by 13 points stand 20 to a row; the last, index 999, has its corner at 552,
  // 755 and still fits the 612 by 792 page.
  auto widget = [&](const std::string& name, int index, const std::string& extra) {
    const int x = 20 + (index % 20) * 28;
    const int y = 20 + (index / 20) * 15;
    objects += testkit::obj(number, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (" + name + ") /P 3 0 R /Rect [" +
                                        std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + 26) +
                                        " " + std::to_string(y + 13) + "] /DA (/Helv 8 Tf 0 g) " + extra + " >>");
    refs += std::to_string(number) + " 0 R ";
    return number++;
  };
  for (int i = 0; i < kEntries; ++i) widget("v" + std::to_string(i), i, "/V (1)");
  for (int i = 0; i < kTotals; ++i) {
    std::string names;
    // For total 1 this gives "v4", "v5", "v6", "v7". The parentheses of the finished script
    // balance, so it can sit in a PDF string without escapes.
    for (int k = 0; k < 4; ++k) names += (k ? ", \"v" : "\"v") + std::to_string(4 * i + k) + "\"";
    const std::string script = "AFSimple_Calculate(\"SUM\", new Array(" + names + "));";
    order += std::to_string(widget("t" + std::to_string(i), kEntries + i,
                                   "/AA << /C << /S /JavaScript /JS (" + script + ") >> >>")) +
             " 0 R ";
  }
  // The same references serve as the page's annotations and the form's fields, as each widget is
  // its own field. Only the totals go into /CO.
  const std::string body =
      testkit::obj(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R >>") +
      testkit::obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
      testkit::obj(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + refs + "] >>") +
      testkit::obj(4, "<< /Fields [" + refs + "] /CO [" + order +
                          "] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 5 0 R >> >> >>") +
      testkit::obj(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>") + objects;
  return testkit::pdf(body);
}

// The form is built and opened outside the loop, so an iteration is one fill on a document that
// stays open and keeps the earlier fills.
void BM_FillOneOf1000Fields(benchmark::State& state) {
  Engine engine;
  const auto id = engine.open_bytes("form.pdf", calculated_form());
  if (!id.ok()) {
    state.SkipWithError("the generated form did not open");
    return;
  }
  int value = 0;
  for (auto _ : state) {
    // Counting up makes each fill after the first differ from the one before, so the first total
    // has to change too.
    const auto filled = engine.apply(id.value(), FillField{"v0", forms::field_values::Text{std::to_string(++value)}});
    if (!filled.ok()) {
      state.SkipWithError("the fill failed");
      return;
    }
  }
  // The first total follows the entry: the calculations really ran.
  for (const forms::Field& field : forms::read_fields(engine.document(id.value())->parsed()->document)) {
    // The entries v1 to v3 still hold 1, so t0 must be the last value plus 3: after ten fills, 13.
    if (field.name == "t0" && field.value != std::vector<std::string>{std::to_string(value + 3)}) {
      state.SkipWithError("the totals were not recalculated");
    }
  }
}
BENCHMARK(BM_FillOneOf1000Fields)->Unit(benchmark::kMillisecond);

// A page of 20,000 rectangles too small to fill in, and 100 check boxes
// above them: the detector's graphics scan and overlap test at their
// heaviest, with something to find.
base::SharedBytes boxed_page() {
  std::string content = "0.5 w\n";
  auto box = [&](double x, double y, double size) {
    content += std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(size) + " " + std::to_string(size) +
               " re S\n";
  };
  // Rows of 200 squares, 100 rows, with gaps of 0.4 points across and 1 point up. The top row ends
  // at y 369, well below the check boxes, which start at 420.
  for (int i = 0; i < 20000; ++i) box(20 + (i % 200) * 2.9, 20 + (i / 200) * 3.5, 2.5);
  for (int i = 0; i < 100; ++i) box(40 + (i % 10) * 50, 420 + (i / 10) * 30, 8);
  return std::make_shared<const base::ReadOnlyBytes>(testkit::content_pdf({content}));
}

// Our side runs inside this process and its time includes creating the engine and opening the
// file; the time of pdftotext includes starting a process and writing its output.
void BM_DetectVersusPdftotext(benchmark::State& state) {
  if (!testkit::tool_available("pdftotext")) {
    state.SkipWithError("needs pdftotext");
    return;
  }
  const auto bytes = boxed_page();
  testkit::ScratchDir dir;
  // Binary mode keeps the bytes as they are on platforms that translate line ends, which would
  // shift the offsets in the PDF.
  std::ofstream(dir / "boxes.pdf", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  double ours = 0;
  double peer = 0;
  std::size_t found = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Engine engine;
    const auto id = engine.open_bytes("boxes.pdf", bytes);
    // Pages count from 0 here and from 1 for pdftotext, so both sides read the same page.
    const std::vector<std::uint64_t> first_page{0};
    const auto detected = engine.detect_form_fields(id.value(), first_page);
    ours += seconds_since(t0);
    if (!detected.ok()) {
      state.SkipWithError("detection failed");
      return;
    }
    found = detected.value().size();
    const auto t1 = Clock::now();
    testkit::run_tool(
        {"pdftotext", "-bbox", "-f", "1", "-l", "1", (dir / "boxes.pdf").string(), (dir / "boxes.html").string()});
    peer += seconds_since(t1);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["fields"] = static_cast<double>(found);
  state.counters["ours_s"] = ours / n;
  state.counters["pdftotext_s"] = peer / n;
  state.counters["ratio"] = ours / peer;
}
BENCHMARK(BM_DetectVersusPdftotext)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace vl::engine

BENCHMARK_MAIN();
