// Real XFA forms laid out, saved and checked by the peer tools: qpdf
// accepts the saved file, pdftotext finds the template's draw texts as
// Python's XML reader reads them, and a reopened output lays out nothing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cos/document.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "xfa/form.hpp"
#include "xfa/packets.hpp"
#include "xfa/render.hpp"

namespace vl::xfa {
namespace {

// Words of the draw texts that Python's reader finds in the packets.
std::vector<std::string> draw_words(const std::string& packets, const testkit::ScratchDir& dir) {
  const auto path = dir / "packets.xml";
  testkit::write_file(path, base::as_bytes(packets));
  const auto run = testkit::run_tool(
      {"python3", std::string(VL_SOURCE_DIR) + "/libs/xfa/tests/peers/etree_names.py", path.string()});
  std::vector<std::string> words;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("text:")) continue;
    std::istringstream in(line.substr(5));
    for (std::string w; in >> w;) {
      // Only words the standard encoding can show as they are.
      if (std::all_of(w.begin(), w.end(), [](char c) { return c > 32 && c < 127 && c != '\\'; })) words.push_back(w);
    }
  }
  return words;
}

TEST(XfaRenderCorpus, DynamicFormsAreLaidOutAndStaticOnesLeftAlone) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("qpdf") || !testkit::tool_available("pdftotext")) GTEST_SKIP() << "no peer tools";
  const char* files[] = {
      "pdfium__barcode_test.pdf",    "pdfium__email_recommended.pdf",
      "pdfium__resolve_nodes_0.pdf", "pdfjs__annotation-button-widget.pdf",
      "pdfjs__xfa_issue14315.pdf",   "vera-A2b__veraPDF test suite 6-4-2-t01-fail-a.pdf",
      "pdfium__bug_1042915.pdf",     "pdfium__bug_1238_2.pdf",
      "pdfium__bug_1265.pdf",        "pdfium__bug_765384.pdf",
  };
  testkit::ScratchDir dir;
  std::size_t laid_out = 0;
  for (const char* name : files) {
    SCOPED_TRACE(name);
    const auto bytes = std::make_shared<const base::ByteVec>(testkit::read_file(testkit::corpus_dir() / name));
    auto loaded = cos::Document::load(bytes);
    if (!loaded.ok()) continue;
    cos::Document doc = std::move(loaded).value();
    const bool needed = needs_layout(doc);
    const auto packets = packets::read(doc);
    const cos::Document before = doc;
    auto outcome = render_dynamic_form(doc);
    if (!outcome.ok()) {
      // Refused: the document is as it was.
      if (!needed) {
        EXPECT_EQ(outcome.error().fmt(), "the document is not an XFA form");
      }
      EXPECT_EQ(doc.next_object_number(), before.next_object_number());
      EXPECT_FALSE(doc.has_changes() && !before.has_changes());
      continue;
    }
    ++laid_out;
    EXPECT_TRUE(needed);
    EXPECT_GE(outcome->pages, 1U);
    auto saved = doc.save(cos::SaveOptions{});
    ASSERT_TRUE(saved.ok());
    const auto out = dir / "out.pdf";
    testkit::write_file(out, saved->bytes);
    const auto check = testkit::run_tool({"qpdf", "--check", out.string()});
    EXPECT_TRUE(check.exited_with(0) || check.exited_with(3)) << check.out << check.err;
    const auto text = testkit::run_tool({"pdftotext", "-layout", out.string(), "-"});
    ASSERT_TRUE(text.ok());
    std::string flat;
    for (char c : text.out) flat += (c == '\n' || c == '\f') ? ' ' : c;
    for (const std::string& w : draw_words((*packets)->text, dir)) EXPECT_NE(flat.find(w), std::string::npos) << w;
    // Reopened, the form lays out nothing more.
    auto reopened = cos::Document::load(std::make_shared<const base::ByteVec>(saved->bytes));
    ASSERT_TRUE(reopened.ok());
    EXPECT_FALSE(needs_layout(*reopened));
    const auto info = pdf::stored_layout_info(*reopened);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->pages, outcome->pages);
    EXPECT_EQ(info->fields, outcome->fields);
  }
  EXPECT_GE(laid_out, 1U);
}

}  // namespace
}  // namespace vl::xfa
