/*
 * Sends field values through write_changes and reads the result back from the document's /XFA
 * array: a datasets packet is edited in its own encoding, added when there is none, or left alone
 * when there is nothing to write. Most documents are built in memory by FormDocument; the last
 * test fills a corpus form and hands the outcome to outside tools where they are available. A
 * write puts a new stream in the array unless it is given the one to reuse, so the tests fetch the
 * array again after writing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "cos/save_options.hpp"
#include "test_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "xfa/data.hpp"
#include "xfa/packets.hpp"
#include "xfa/write.hpp"

namespace vl::xfa::data {
namespace {

using test::FormDocument;
using test::ref;

// The line breaks and indents matter: the edit test compares the whole text, so whitespace lost
// around an edited element would show up there.
const std::string kDatasets =
    "<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\">\n<xfa:data>\n<form1>\n  <name>Ann</name>\n"
    "  <city/>\n</form1>\n</xfa:data>\n</xfa:datasets>\n";

// Builds a path from name and index pairs: form1 0, name 0 is the first name element within the
// first form1.
Path steps(std::initializer_list<std::pair<const char*, std::uint64_t>> list) {
  Path out;
  for (const auto& [name, index] : list) out.push_back({name, index});
  return out;
}

// The two values cover different edits: the ampersand in the name has to be escaped, and city
// starts as an empty one-tag element that must be opened to hold text.
const std::vector<DataChange> kFill = {SetValue{steps({{"form1", 0}, {"name", 0}}), "Bob & Co"},
                                       SetValue{steps({{"form1", 0}, {"city", 0}}), "Oslo"}};

// The /XFA array after the write and the bytes of the packet it names.
std::string packet_bytes(const cos::Document& document, const cos::Object& entry) {
  const cos::Resolved<cos::Stream> s = cos::stream(document, cos::Resolved<cos::Object>(entry));
  // An entry that is no stream, or one that can't be decoded, gives an empty string, which then
  // fails the caller's comparison.
  if (!s) return "";
  auto bytes = s->decoded_content();
  return bytes.ok() ? std::string(base::as_chars(*bytes)) : "";
}

const cos::Object::Array& xfa_array(const cos::Document& document) {
  // The function returns a reference, so the empty result needs storage that outlives the call.
  static const cos::Object::Array kNone;
  const cos::Resolved<cos::Dictionary> catalog =
      cos::dictionary(document, cos::Resolved<cos::Object>(document.object(document.root_id()->number)));
  const cos::Resolved<cos::Dictionary> form = cos::dictionary(document, catalog, cos::names::kAcroForm);
  const cos::Object* xfa = form ? form->get(cos::names::kXFA) : nullptr;
  return xfa != nullptr && xfa->as_array() != nullptr ? *xfa->as_array() : kNone;
}

TEST(WriteBack, EditsTheDatasetsPacketInItsOwnEncoding) {
  // The UTF-16BE case has no byte order mark, so its encoding has to be recognised from the text
  // itself and the write must not add a mark.
  for (const auto& [encoding, bom] :
       {std::pair{packets::TextEncoding::Utf8, false}, std::pair{packets::TextEncoding::Utf16Le, true},
        std::pair{packets::TextEncoding::Utf16Be, false}}) {
    FormDocument f;
    const std::string t = ref(f.stream("<template/>"));
    const cos::ObjectId old = f.stream(packets::encode_text(kDatasets, encoding, bom));
    cos::Document& doc = f.with_catalog("/AcroForm << /XFA [(template) " + t + " (datasets) " + ref(old) + "] >>");
    auto written = write_changes(doc, kFill, std::nullopt);
    ASSERT_TRUE(written.ok());
    EXPECT_TRUE(written->changed);
    EXPECT_TRUE(written->warnings.empty());
    ASSERT_TRUE(written->stream.has_value());
    EXPECT_NE(*written->stream, old);  // the old stream stays as it was
    // The array alternates names and streams: template is at 0 and 1, datasets at 2 and its stream
    // at 3.
    const std::string bytes = packet_bytes(doc, xfa_array(doc)[3]);
    const auto decoded = packets::decode_text_strict(base::as_bytes(bytes));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->encoding, encoding);
    EXPECT_EQ(decoded->bom, bom);
    // The expected text is the original with two spots replaced, so a change anywhere else in the
    // packet fails the comparison.
    std::string expected = kDatasets;
    expected.replace(expected.find("Ann"), 3, "Bob &amp; Co");
    expected.replace(expected.find("<city/>"), 7, "<city>Oslo</city>");
    EXPECT_EQ(decoded->text, expected);
    // A second write with the stream remembered replaces it in place and
    // adds no object: the next one added takes the number after it.
    auto again = write_changes(doc, {SetValue{steps({{"form1", 0}, {"name", 0}}), "Cy"}}, written->stream);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->stream, written->stream);
    EXPECT_EQ(f.add(cos::Object(cos::Dictionary())).number, written->stream->number + 1);
    // In UTF-16 a zero byte stands between the C and the y, so the two letters are adjacent bytes
    // in UTF-8 alone; the other encodings look for the C.
    EXPECT_NE(packet_bytes(doc, xfa_array(doc)[3]).find(encoding == packets::TextEncoding::Utf8 ? "Cy" : "C"),
              std::string::npos);
  }
}

TEST(WriteBack, AddsADatasetsPacketBeforeThePostamble) {
  for (const bool postamble : {true, false}) {
    FormDocument f;
    const std::string t = ref(f.stream("<template/>")), p = ref(f.stream("</xdp:xdp>"));
    cos::Document& doc = f.with_catalog("/AcroForm << /XFA [(template) " + t +
                                        (postamble ? " (postamble) " + p : std::string()) + "] >>");
    auto written = write_changes(doc, kFill, std::nullopt);
    ASSERT_TRUE(written.ok());
    EXPECT_TRUE(written->changed);
    const cos::Object::Array& array = xfa_array(doc);
    // Two array entries per packet: template, datasets and postamble make 6, and without the
    // postamble there are 4. Datasets takes index 2 either way, which moves the postamble name to
    // 4.
    ASSERT_EQ(array.size(), postamble ? 6u : 4u);
    EXPECT_EQ(array[2].as_string()->to_text(), "datasets");
    if (postamble) {
      EXPECT_EQ(array[4].as_string()->to_text(), "postamble");
    }
    // Both changes share the step form1 0, so the packet made from nothing holds one form1 with
    // both fields in the order they were set.
    EXPECT_EQ(packet_bytes(doc, array[3]),
              "<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\"><xfa:data><form1>"
              "<name>Bob &amp; Co</name><city>Oslo</city></form1></xfa:data></xfa:datasets>");
  }
}

TEST(WriteBack, ChangesNothingWithoutAPacketToWrite) {
  FormDocument f;
  cos::Document& doc = f.with_catalog("/AcroForm << /Fields [] >>");
  // Having nowhere to write is not an error: the result is ok and reports no change.
  auto written = write_changes(doc, kFill, std::nullopt);
  ASSERT_TRUE(written.ok());
  EXPECT_FALSE(written->changed);
  // Only removals and no datasets packet: nothing either.
  FormDocument g;
  const std::string t = ref(g.stream("<template/>"));
  auto removed = write_changes(g.with_catalog("/AcroForm << /XFA [(template) " + t + "] >>"),
                               {Remove{steps({{"form1", 0}})}}, std::nullopt);
  ASSERT_TRUE(removed.ok());
  EXPECT_FALSE(removed->changed);
}

TEST(WriteBack, FillsACorpusFormThatOtherReadersAccept) {
  VL_SKIP_WITHOUT_CORPUS();
  const auto path = testkit::corpus_dir() / "pdfjs__annotation-button-widget.pdf";
  auto loaded = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(path)));
  ASSERT_TRUE(loaded.ok());
  cos::Document& doc = *loaded;
  // Taken by value, so the index and the entry found here don't depend on what the write does to
  // the document's own array.
  const cos::Object::Array array = xfa_array(doc);
  // Names sit at even indexes, hence the steps of two. If there is no datasets name, the loop ends
  // with at + 1 past the end and the assertion below stops the test.
  std::size_t at = 0;
  while (at + 1 < array.size() && !(array[at].as_string() && array[at].as_string()->to_text() == "datasets")) at += 2;
  ASSERT_LT(at + 1, array.size());
  const std::string before = packet_bytes(doc, array[at + 1]);
  const auto tree = parse_data(before);
  ASSERT_TRUE(tree.has_value());
  // The first leaf of the data, filled with a value that needs escaping.
  Path leaf;
  // Follows the first child down until a node has none. The index is 0 at each step because a
  // first child is also the first of its name. The pointer refers into tree, which must stay
  // unchanged meanwhile.
  const DataNode* node = &*tree;
  while (!node->children.empty()) {
    leaf.push_back({node->children[0].name, 0});
    node = &node->children[0];
  }
  ASSERT_FALSE(leaf.empty());
  auto written = write_changes(doc, {SetValue{leaf, "a < b & \"c\""}}, std::nullopt);
  ASSERT_TRUE(written.ok());
  ASSERT_TRUE(written->changed) << (written->warnings.empty() ? "" : written->warnings[0]);
  const std::string after = packet_bytes(doc, xfa_array(doc)[at + 1]);
  // Only the leaf's content changed.
  std::size_t prefix = 0;
  while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
  std::size_t suffix = 0;
  // Taking prefix off both sizes keeps the two matches from overlapping. With "aa" before and
  // "aaa" after, prefix is 2 and suffix must stay 0, leaving "a" as the edit; a suffix of 2 would
  // make the length below wrap around.
  while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
    ++suffix;
  }
  // The edit holds the escaped value and at most the end tag of a leaf
  // written as one tag; no other markup changed.
  const std::string edit = after.substr(prefix, after.size() - prefix - suffix);
  EXPECT_NE(edit.find("a &lt; b &amp; &quot;c&quot;"), std::string::npos) << edit;
  // Turning a one-tag leaf into a start and an end tag adds one "<". The "<" in the value is
  // escaped and adds none.
  EXPECT_LE(std::count(after.begin(), after.end(), '<') - std::count(before.begin(), before.end(), '<'), 1);
  EXPECT_EQ(value_at_path(*parse_data(after), leaf), "a < b & \"c\"");

  testkit::ScratchDir dir;
  ASSERT_FALSE(dir.path().empty());
  std::ofstream(dir / "datasets.xml", std::ios::binary) << after;
  if (testkit::tool_available("xmllint")) {
    const auto lint = testkit::run_tool({"xmllint", "--noout", (dir / "datasets.xml").string()});
    EXPECT_TRUE(lint.ok()) << lint.err;
  }
  if (testkit::tool_available("python3")) {
    // The script takes the same way down as the loop above, first child after first child, so it
    // ends at the leaf that was filled.
    const auto py = testkit::run_tool({"python3", "-c",
                                       "import sys, xml.etree.ElementTree as E\n"
                                       "r = E.parse(sys.argv[1]).getroot()\n"
                                       "n = next(c for c in r if c.tag.endswith('}data'))\n"
                                       "while len(n): n = n[0]\n"
                                       "sys.stdout.write(n.text)",
                                       (dir / "datasets.xml").string()});
    EXPECT_EQ(py.out, "a < b & \"c\"") << py.err;
  }
  if (testkit::tool_available("qpdf")) {
    auto saved = doc.save(cos::SaveOptions{});
    ASSERT_TRUE(saved.ok());
    std::ofstream(dir / "filled.pdf", std::ios::binary)
        .write(reinterpret_cast<const char*>(saved->bytes.data()), static_cast<std::streamsize>(saved->bytes.size()));
    const auto check = testkit::run_tool({"qpdf", "--check", (dir / "filled.pdf").string()});
    // qpdf exits with 3 when it has warnings but no errors, which is accepted here.
    EXPECT_TRUE(check.ok() || check.exited_with(3)) << check.out << check.err;
  }
}

}  // namespace
}  // namespace vl::xfa::data
