// The corpus files tagged xfa: each read in a child process under time and
// memory limits without a crash, the packets named as qpdf shows the /XFA
// array, the joined text equal to qpdf's decoded streams, and every element
// of the packets' XML spanning its own tags.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "forms/read_fields.hpp"
#include "test_support.hpp"
#include "testkit/child_process.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "xfa/data.hpp"
#include "xfa/date_picture.hpp"
#include "xfa/fields.hpp"
#include "xfa/limits.hpp"
#include "xfa/model.hpp"
#include "xfa/packets.hpp"
#include "xfa/parse.hpp"
#include "xfa/xml.hpp"

namespace vl::xfa {
namespace {

using nlohmann::json;

// The lines the Python reader prints for the same packets (see
// peers/etree_names.py).
void node_lines(const model::Node& node, std::vector<std::string>& out);

void nodes_lines(const std::vector<model::Node>& nodes, std::vector<std::string>& out) {
  for (const model::Node& n : nodes) node_lines(n, out);
}

void subform_lines(const model::Subform& subform, std::vector<std::string>& out) {
  nodes_lines(subform.children, out);
  if (subform.page_set) {
    for (const model::PageArea& page : *subform.page_set) nodes_lines(page.content, out);
  }
}

void node_lines(const model::Node& node, std::vector<std::string>& out) {
  const std::string name = node.base().name.value_or("");
  if (const auto* s = std::get_if<model::Subform>(&node.record)) subform_lines(*s, out);
  if (const auto* a = std::get_if<model::Area>(&node.record)) nodes_lines(a->children, out);
  if (std::holds_alternative<model::Field>(node.record)) out.push_back("field:" + name);
  if (const auto* d = std::get_if<model::Draw>(&node.record)) {
    out.push_back("draw:" + name);
    if (const auto* text = std::get_if<std::string>(&d->value.content)) out.push_back("text:" + *text);
  }
  if (const auto* g = std::get_if<model::ExclGroup>(&node.record)) {
    for (const model::Field& f : g->fields) out.push_back("field:" + f.base.name.value_or(""));
  }
}

void data_lines(const data::DataNode& node, std::vector<std::string>& out) {
  if (node.children.empty()) out.push_back("data:" + node.name + "=" + node.value);
  for (const data::DataNode& c : node.children) data_lines(c, out);
}

std::string escaped_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    for (char c : line) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    out += '\n';
  }
  return out;
}

// What our reading found, as JSON the parent compares.
std::string read_file(const testkit::CorpusFile& file) {
  json out;
  auto loaded = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(file.path)));
  if (!loaded.ok()) return json{{"load_error", loaded.error().fmt()}}.dump();
  auto packets = packets::read(*loaded);
  if (!packets.ok()) return json{{"error", packets.error().fmt()}}.dump();
  if (!packets->has_value()) return json{{"none", true}}.dump();
  const packets::Packets& p = **packets;
  out["names"] = p.names;
  out["text"] = p.text;
  if (!p.text.empty()) {
    auto doc = xml::read(p.text, kMaxTemplateNodes);
    if (doc.ok()) {
      std::size_t elements = 0;
      out["range_fault"] = test::first_range_fault(doc->root(), p.text, elements);
      out["elements"] = elements;
    } else {
      out["xml_error"] = doc.error();
    }
    std::vector<std::string> lines;
    auto parsed = parse::parse_template(p.text);
    if (parsed.ok()) {
      subform_lines(parsed->form.root, lines);
    } else {
      out["template_error"] = parsed.error().fmt();
    }
    if (const auto tree = data::parse_data(p.text)) {
      for (const data::DataNode& c : tree->children) data_lines(c, lines);
    }
    out["lines"] = escaped_lines(lines);
  }
  return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

// qpdf's view of the /XFA entry: names and the decoded streams joined as
// the packets are (each followed by a line feed in an array), or none when
// qpdf cannot show it.
struct PeerPackets {
  std::vector<std::string> names;
  std::string text;
};

std::string qpdf_stream(const std::string& path, const std::string& ref) {
  const auto shown =
      testkit::run_tool({"qpdf", "--show-object=" + ref.substr(0, ref.find(' ')), "--filtered-stream-data", path});
  return shown.out;
}

std::optional<PeerPackets> qpdf_packets(const std::string& path) {
  const auto ran = testkit::run_tool({"qpdf", "--json", "--json-key=qpdf", path});
  if (!ran.ok() && !ran.exited_with(3)) return std::nullopt;
  const json all = json::parse(ran.out, nullptr, false);
  if (all.is_discarded()) return std::nullopt;
  const json& objects = all["qpdf"][1];
  const auto value_of = [&](const json& v) -> const json& {
    if (v.is_string() && v.get<std::string>().ends_with(" R")) {
      const std::string key = "obj:" + v.get<std::string>();
      if (objects.contains(key)) return objects[key].contains("value") ? objects[key]["value"] : objects[key];
    }
    return v;
  };
  const json& root = value_of(objects["trailer"]["value"]["/Root"]);
  if (!root.is_object() || !root.contains("/AcroForm")) return std::nullopt;
  const json& form = value_of(root["/AcroForm"]);
  if (!form.is_object() || !form.contains("/XFA")) return std::nullopt;
  const json& xfa = form["/XFA"];
  PeerPackets peer;
  if (xfa.is_array()) {
    for (std::size_t i = 0; i < xfa.size(); i += 2) {
      const std::string name = xfa[i].get<std::string>();
      if (!name.starts_with("u:") || i + 1 >= xfa.size()) return std::nullopt;  // only plain name, stream pairs
      peer.names.push_back(name.substr(2));
      peer.text += packets::decode_text(base::as_bytes(qpdf_stream(path, xfa[i + 1].get<std::string>()))) + "\n";
    }
  } else if (xfa.is_string()) {
    peer.text = packets::decode_text(base::as_bytes(qpdf_stream(path, xfa.get<std::string>())));
  }
  if (peer.text.find("<template") == std::string::npos) peer.text.clear();
  return peer;
}

std::string without_line_ends(std::string text) {
  std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
  return text;
}

TEST(XfaCorpus, ReadsEveryXfaFileAsQpdfShowsItsPackets) {
  VL_SKIP_WITHOUT_CORPUS();
  std::vector<testkit::CorpusFile> files;
  for (testkit::CorpusFile& f : testkit::corpus_manifest()) {
    if (f.has_kind("xfa")) files.push_back(std::move(f));
  }
  ASSERT_GE(files.size(), 10u);
  const auto results = testkit::run_in_children(
      files.size(), [&](std::size_t i) { return read_file(files[i]); }, {.seconds = 60, .address_space = 2ull << 30},
      4);
  const bool peer = testkit::tool_available("qpdf");
  std::size_t compared = 0;
  std::size_t read_by_python = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& name = files[i].name;
    ASSERT_TRUE(results[i].ok()) << name << ": " << results[i].describe() << " " << results[i].out;
    const json ours = json::parse(results[i].out);
    if (ours.contains("error") || ours.contains("load_error") || ours.contains("none")) continue;
    // The packets' XML reads, and its ranges span the elements' tags.
    if (ours.contains("range_fault")) {
      EXPECT_EQ(ours["range_fault"], "") << name;
      EXPECT_GT(ours["elements"].get<std::size_t>(), 0u) << name;
    }
    // Python's xml.etree reads the same fields, draws, texts and data.
    if (ours.contains("range_fault") && testkit::tool_available("python3")) {
      // A template the parser refuses fails with one of its own texts.
      EXPECT_TRUE(ours.value("template_error", std::string("the XFA template could not be read: "))
                      .starts_with("the XFA template could not be read: "))
          << name;
      testkit::ScratchDir dir;
      ASSERT_FALSE(dir.path().empty());
      std::ofstream(dir / "packets.xml", std::ios::binary) << ours["text"].get<std::string>();
      const auto ran =
          testkit::run_tool({"python3", std::string(VL_SOURCE_DIR) + "/libs/xfa/tests/peers/etree_names.py",
                             (dir / "packets.xml").string()});
      EXPECT_TRUE(ran.ok()) << name << ": " << ran.err;
      EXPECT_EQ(ours["lines"].get<std::string>(), ran.out) << name;
      ++read_by_python;
    }
    if (!peer) continue;
    const auto theirs = qpdf_packets(files[i].path.string());
    if (!theirs) continue;
    ++compared;
    EXPECT_EQ(ours["names"].get<std::vector<std::string>>(), theirs->names) << name;
    // Damaged files whose streams lack a good /Length differ in the line
    // end before "endstream": qpdf keeps it as data, the file layer does
    // not. Everything else must agree.
    EXPECT_EQ(without_line_ends(ours["text"].get<std::string>()), without_line_ends(theirs->text)) << name;
  }
  if (peer) {
    EXPECT_GE(compared, 5u);
  }
  if (testkit::tool_available("python3")) {
    EXPECT_GE(read_by_python, 5u);
  }
}

// The fields' values written into the data and read back: each text field
// without a date picture finds its own text, each box and radio group its
// own state. The names that do not,
// and the write's warnings, as JSON.
std::string round_trip(const testkit::CorpusFile& file) {
  auto loaded = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(file.path)));
  if (!loaded.ok()) return json{{"load_error", loaded.error().fmt()}}.dump();
  cos::Document& doc = *loaded;
  const std::vector<forms::Field> fields = forms::read_fields(doc);
  const auto written = data::write_field_values(doc, nullptr, fields, std::nullopt);
  if (!written.ok()) return json{{"write_error", written.error().fmt()}}.dump();
  json out{{"warnings", written->warnings}, {"changed", written->changed}, {"differ", json::array()}};
  std::size_t compared = 0;
  for (const data::FieldDataValue& v : data::acroform_values(doc, fields)) {
    const auto field =
        std::find_if(fields.begin(), fields.end(), [&](const forms::Field& f) { return f.name == v.name; });
    const std::string own = field->value.empty() ? std::string() : field->value.front();
    bool same = true;
    if (const auto* text = std::get_if<forms::field_values::Text>(&v.value)) {
      if (field->kind != forms::FieldKind::Text || data::field_date_picture(doc, field->id)) continue;
      same = text->text == own;
    } else if (const auto* check = std::get_if<forms::field_values::Check>(&v.value)) {
      same = check->checked == (!own.empty() && own != "Off");
    } else if (const auto* radio = std::get_if<forms::field_values::Radio>(&v.value)) {
      // The data holds the export value of the state the group is in.
      same = radio->option ? field->widget_on_state(*radio->option) == own : own.empty() || own == "Off";
    }
    ++compared;
    if (!same) out["differ"].push_back(v.name);
  }
  out["compared"] = compared;
  return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

TEST(XfaCorpus, FieldValuesWrittenBackReadBackOnEveryXfaFile) {
  VL_SKIP_WITHOUT_CORPUS();
  std::vector<testkit::CorpusFile> files;
  for (testkit::CorpusFile& f : testkit::corpus_manifest()) {
    if (f.has_kind("xfa")) files.push_back(std::move(f));
  }
  const auto results = testkit::run_in_children(
      files.size(), [&](std::size_t i) { return round_trip(files[i]); }, {.seconds = 60, .address_space = 2ull << 30},
      4);
  std::size_t compared = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    ASSERT_TRUE(results[i].ok()) << files[i].name << ": " << results[i].describe() << " " << results[i].out;
    const json ours = json::parse(results[i].out);
    if (!ours.contains("differ")) continue;
    if (ours["warnings"].empty()) {
      EXPECT_EQ(ours["differ"], json::array()) << files[i].name;
    }
    compared += ours["compared"].get<std::size_t>();
  }
  EXPECT_GT(compared, 0u);
}

}  // namespace
}  // namespace vl::xfa
