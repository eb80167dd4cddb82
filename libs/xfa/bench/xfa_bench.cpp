// Reading and parsing XFA packets, and writing values back, timed next to
// peers in the same run: `xmllint --noout` on the same text (our tree
// included on our side), and a Python xml.etree rewrite of the datasets.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "xfa/layout.hpp"
#include "xfa/limits.hpp"
#include "xfa/output.hpp"
#include "xfa/packets.hpp"
#include "xfa/parse.hpp"
#include "xfa/script_model.hpp"
#include "xfa/write.hpp"

namespace {

using namespace vl;

// Fixed names in the temporary directory let the generators and the external commands meet on the
// same path.
std::filesystem::path scratch(const std::string& name) { return std::filesystem::temp_directory_path() / name; }

// A template of about `bytes` bytes: subforms of twenty fields each.
const std::string& generated_template(std::size_t bytes) {
  // The text is built once and cached, so the size passed on the first call decides it for the
  // whole run. Callers must therefore agree on the size; later calls neither rebuild the text nor
  // write the file again.
  static std::string text;
  if (!text.empty()) return text;
  text =
      "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template "
      "xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\"><subform name=\"form1\" layout=\"tb\">\n";
  // The size is tested between subforms only, so the text ends past the requested size by less
  // than one subform plus the closing tags.
  for (std::size_t s = 0; text.size() < bytes; ++s) {
    text += "<subform name=\"s" + std::to_string(s) + "\" layout=\"tb\">\n";
    for (int f = 0; f < 20; ++f) {
      // The 400 filler characters make up about two thirds of each field, so much of the input is
      // character data rather than markup.
      text += " <field name=\"f" + std::to_string(f) +
              "\" w=\"2in\" h=\"9mm\"><ui><textEdit/></ui>"
              "<font typeface=\"Arial\" size=\"10pt\"/><caption reserve=\"1in\"><value><text>Label " +
              std::to_string(f) + " " + std::string(400, 'x') +
              "</text></value></caption><value><text>v</text></value></field>\n";
    }
    text += "</subform>\n";
  }
  text += "</subform></template></xdp:xdp>\n";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before a
  // command can read the file.
  std::ofstream(scratch("vl_xfa_bench_template.xml"), std::ios::binary) << text;
  return text;
}

const std::string& generated_datasets(std::size_t bytes) {
  // Cached like the template: the first requested size holds for the whole run.
  static std::string text;
  if (!text.empty()) return text;
  text = "<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\">\n<xfa:data>\n<form1>\n";
  // A row takes about 76 bytes, so 10 MiB gives more than 130,000 rows. The write-back benchmarks
  // reach up to row 999 * 97 = 96,903, so a much smaller size would leave them without their
  // targets.
  for (std::size_t i = 0; text.size() < bytes; ++i) {
    text += " <row><name>Name " + std::to_string(i) + "</name><city>City</city><amount>12.50</amount></row>\n";
  }
  text += "</form1>\n</xfa:data>\n</xfa:datasets>\n";
  std::ofstream(scratch("vl_xfa_bench_datasets.xml"), std::ios::binary) << text;
  return text;
}

// Binary megabytes: 50 << 20 is 52,428,800 bytes.
constexpr std::size_t kTemplateBytes = 50u << 20;
constexpr std::size_t kDatasetsBytes = 10u << 20;
// The Python script below has its own literal 1000 and stride of 97; change them together with
// this value and thousand_values, or the two sides do different work.
constexpr int kValues = 1000;

void BM_ReadAndParseCorpusPackets(benchmark::State& state) {
  const auto path = std::filesystem::path(VL_CORPUS_DIR) / "pdfium__resolve_nodes_0.pdf";
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    state.SkipWithError("no corpus");
    return;
  }
  auto bytes =
      std::make_shared<const base::ReadOnlyBytes>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Loading happens once, outside the timed loop, so the loop measures reading the packets and
  // parsing the template.
  const cos::Document document = cos::Document::load(bytes).value();
  for (auto _ : state) {
    auto packets = xfa::packets::read(document);
    auto parsed = xfa::parse::parse_template((*packets)->text);
    benchmark::DoNotOptimize(parsed);
  }
}
BENCHMARK(BM_ReadAndParseCorpusPackets)->Unit(benchmark::kMillisecond);

void BM_ParseTemplate50MB(benchmark::State& state) {
  const std::string& text = generated_template(kTemplateBytes);
  for (auto _ : state) {
    auto parsed = xfa::parse::parse_template(text);
    if (!parsed.ok()) state.SkipWithError(parsed.error().fmt().c_str());
    benchmark::DoNotOptimize(parsed);
  }
  // Total bytes over all iterations, from which the library reports a throughput.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseTemplate50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// What scripts see of the same form: its objects (about 100,000 fields in
// 5,000 subforms) and scripts, built once per iteration from the model.
void BM_ScriptModel50MB(benchmark::State& state) {
  // Parsed before the loop, so its cost stays out of the script model's time.
  auto parsed = xfa::parse::parse_template(generated_template(kTemplateBytes));
  if (!parsed.ok()) {
    state.SkipWithError(parsed.error().fmt().c_str());
    return;
  }
  for (auto _ : state) {
    auto model = xfa::script::build_script_model(parsed->form, std::nullopt, {});
    benchmark::DoNotOptimize(model);
  }
}
BENCHMARK(BM_ScriptModel50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_XmlTree50MB(benchmark::State& state) {
  const std::string& text = generated_template(kTemplateBytes);
  for (auto _ : state) {
    // Reads the same text as BM_ParseTemplate50MB but stops at the generic XML tree, so the two
    // times can be compared. The node limit is passed in explicitly and must admit the generated
    // template.
    auto doc = xfa::xml::read(text, xfa::kMaxTemplateNodes);
    if (!doc.ok()) state.SkipWithError(doc.error().c_str());
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_XmlTree50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_XmllintNoout50MB(benchmark::State& state) {
  // Called for its side effect: it makes sure the file exists, whichever benchmarks were selected
  // to run.
  generated_template(kTemplateBytes);
  // The --huge option lifts the parser's built-in size limits.
  const std::string command = "xmllint --noout --huge " + scratch("vl_xfa_bench_template.xml").string();
  for (auto _ : state) benchmark::DoNotOptimize(std::system(command.c_str()));
}
// The work happens in a child process, whose CPU time is not counted for this one, so wall-clock
// time is what has to be reported.
BENCHMARK(BM_XmllintNoout50MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

std::vector<xfa::data::WriteGroup> thousand_values() {
  std::vector<xfa::data::WriteItem> items;
  for (int i = 0; i < kValues; ++i) {
    // The stride spreads the changes over the packet: value 0 goes to row 0, value 1 to row 97,
    // value 2 to row 194.
    const std::uint64_t row = static_cast<std::uint64_t>(i) * 97;
    items.push_back({"v", {{"form1", 0}, {"row", row}, {"city", 0}}, "Town " + std::to_string(i), false});
  }
  // All the items go into a single group.
  return {items};
}

void BM_WriteBack1000Values10MB(benchmark::State& state) {
  const std::string& text = generated_datasets(kDatasetsBytes);
  const auto groups = thousand_values();
  for (auto _ : state) {
    // A fresh outcome for each pass keeps results from piling up, and the constant source text
    // means every pass starts from the same unmodified rows.
    xfa::data::WriteOutcome outcome;
    auto updated = xfa::data::update_packet_text(text, false, groups, outcome);
    benchmark::DoNotOptimize(updated);
  }
}
BENCHMARK(BM_WriteBack1000Values10MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PythonEtreeRewrite1000Values10MB(benchmark::State& state) {
  generated_datasets(kDatasetsBytes);
  // Sets the same city texts in the same rows as thousand_values. The result goes to a separate
  // ".out" file, so each iteration parses the original input. The time also covers starting Python
  // and the file reading and writing.
  const std::string script =
      "import sys, xml.etree.ElementTree as E\n"
      "t = E.parse(sys.argv[1]); rows = t.getroot()[0][0].findall('row')\n"
      "for i in range(1000): rows[i * 97].find('city').text = 'Town %d' % i\n"
      "t.write(sys.argv[1] + '.out', encoding='utf-8')\n";
  std::ofstream(scratch("vl_xfa_bench_rewrite.py")) << script;
  const std::string command =
      "python3 " + scratch("vl_xfa_bench_rewrite.py").string() + " " + scratch("vl_xfa_bench_datasets.xml").string();
  for (auto _ : state) benchmark::DoNotOptimize(std::system(command.c_str()));
}
BENCHMARK(BM_PythonEtreeRewrite1000Values10MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

// A form of 500 pages: 20,000 captioned text fields, forty to a page.
const std::string& large_form() {
  // Built on the first call and shared by both layout benchmarks, so they work on the same form.
  static std::string text;
  if (!text.empty()) return text;
  text =
      "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template "
      "xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\"><subform name=\"form1\" layout=\"tb\">\n";
  for (int f = 0; f < 20000; ++f) {
    // Each field is 18pt high and they stack from top to bottom, so forty of them take 720pt, or
    // ten inches.
    text += "<field name=\"f" + std::to_string(f) +
            "\" w=\"4in\" h=\"18pt\"><ui><textEdit/></ui><caption reserve=\"1in\"><value><text>Label " +
            std::to_string(f) + "</text></value></caption><value><text>v</text></value></field>\n";
  }
  text += "</subform></template></xdp:xdp>";
  return text;
}

void BM_LayOut500Pages20000Fields(benchmark::State& state) {
  const auto parsed = xfa::parse::parse_template(large_form());
  if (!parsed.ok()) std::abort();
  std::size_t pages = 0;
  for (auto _ : state) {
    // The null pointer means no data is merged, so fields keep the values from the template. The
    // form is passed without being moved, as the next iteration needs it again.
    auto laid = xfa::layout::lay_out(parsed->form, nullptr);
    // The count guards the measurement: a layout that dropped fields would look faster than it is.
    if (!laid.ok() || laid->field_count != 20000) std::abort();
    pages += laid->pages.size();
  }
  // Pages add up over all iterations and the rate flag divides them by the elapsed time, so three
  // passes of 500 pages count as 1,500 pages over the total time.
  state.counters["pages_per_second"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LayOut500Pages20000Fields)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteLayout500Pages20000Fields(benchmark::State& state) {
  const auto parsed = xfa::parse::parse_template(large_form());
  const auto laid = xfa::layout::lay_out(parsed->form, nullptr);
  if (!laid.ok()) std::abort();
  for (auto _ : state) {
    // A new document per pass keeps earlier output from growing the next one; creating it is part
    // of the measured time, while parsing and layout are not.
    cos::Document doc = cos::Document::new_document();
    auto written = xfa::pdf::write_layout(doc, *laid);
    if (!written.ok() || written->fields != 20000) std::abort();
  }
}
BENCHMARK(BM_WriteLayout500Pages20000Fields)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
