// The corpus files tagged xfa: each read in a child process under time and
// memory limits without a crash, the packets named as qpdf shows the /XFA
// array, the joined text equal to qpdf's decoded streams, and every element
// of the packets' XML spanning its own tags.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cos/document.hpp"
#include "test_support.hpp"
#include "testkit/child_process.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "xfa/limits.hpp"
#include "xfa/packets.hpp"
#include "xfa/xml.hpp"

namespace vl::xfa {
namespace {

using nlohmann::json;

// What our reading found, as JSON the parent compares.
std::string read_file(const testkit::CorpusFile& file) {
  json out;
  auto loaded = cos::Document::load(std::make_shared<const base::ByteVec>(testkit::read_file(file.path)));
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
}

}  // namespace
}  // namespace vl::xfa
