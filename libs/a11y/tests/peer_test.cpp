// What other readers see of our output: the report is well-formed HTML,
// alternate text we set is in the tag tree pdfinfo reads, a figure marked
// decorative draws exactly as before and leaves the tree, and qpdf finds
// both files sound.
#include <gtest/gtest.h>

#include "a11y/alt.hpp"
#include "a11y/html_report.hpp"
#include "a11y/rules.hpp"
#include "tagged_docs.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::a11y {
namespace {

// One page drawing a figure (MCID 0, in the first of two streams) and a
// paragraph's rectangle (MCID 1).
cos::Document figure_doc() {
  return test::load("/StructTreeRoot 20 0 R /MarkInfo << /Marked true >>", 1, "/Contents [23 0 R 24 0 R]",
                    testkit::obj(20, "<< /Type /StructTreeRoot /K 21 0 R >>") +
                        testkit::obj(21, "<< /S /Document /P 20 0 R /K [22 0 R 25 0 R] >>") +
                        testkit::obj(22, "<< /S /Figure /P 21 0 R /Pg 3 0 R /K 0 >>") +
                        testkit::obj(25, "<< /S /P /P 21 0 R /Pg 3 0 R /K 1 >>") +
                        test::stream_obj(23, "q 1 0 0 rg /Figure << /MCID 0 >> BDC 100 100 200 300 re f EMC") +
                        test::stream_obj(24, "Q 0 0 1 rg /P << /MCID 1 >> BDC 400 500 50 50 re f EMC"));
}

std::filesystem::path saved(const cos::Document& doc, const testkit::ScratchDir& dir, const std::string& name) {
  const auto file = doc.save({});
  EXPECT_TRUE(file.ok());
  const std::filesystem::path path = dir / name;
  EXPECT_TRUE(testkit::write_file(path, file.ok() ? file->bytes : base::ByteVec{}));
  return path;
}

TEST(PeerReaders, ReportIsWellFormedHtml) {
  if (!testkit::tool_available("xmllint")) GTEST_SKIP() << "no xmllint";
  testkit::ScratchDir dir;
  Report report = check(figure_doc(), CheckOptions::defaults());
  report.results[0].findings.push_back({0, "<script>alert(\"x\")</script> & 'more'"});
  report.results[0].status = Status::Failed;
  const std::string html = html_report(report, "a <b>\"name\"</b>.pdf", "2026-12-19");
  ASSERT_TRUE(testkit::write_file(dir / "report.html", base::as_bytes(html)));
  const auto lint = testkit::run_tool({"xmllint", "--html", "--noout", (dir / "report.html").string()});
  EXPECT_EQ(lint.exit_code, 0) << lint.err;
  EXPECT_EQ(lint.err, "");
}

TEST(PeerReaders, AlternateTextShowsInTheTagTree) {
  // pdfinfo prints element titles, not alternate text: qpdf shows it.
  if (!testkit::tool_available("qpdf") || !testkit::tool_available("pdfinfo")) GTEST_SKIP() << "no qpdf or pdfinfo";
  testkit::ScratchDir dir;
  cos::Document doc = figure_doc();
  ASSERT_TRUE(alt::set_alternate_text(doc, 22, 0, "A red b\u00e4r").ok());
  const std::string path = saved(doc, dir, "alt.pdf").string();
  const auto json = testkit::run_tool({"qpdf", "--json=2", "--json-key=qpdf", path});
  EXPECT_NE(json.out.find("\"/Alt\": \"u:A red b\u00e4r\""), std::string::npos) << json.out;
  const auto tree = testkit::run_tool({"pdfinfo", "-struct", path});
  EXPECT_EQ(tree.out, "Document\n  Figure\n  P (block)\n") << tree.err;
  const auto check = testkit::run_tool({"qpdf", "--check", path});
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
}

TEST(PeerReaders, DecorativeFigureDrawsTheSame) {
  if (!testkit::tool_available("pdftoppm")) GTEST_SKIP() << "no pdftoppm";
  testkit::ScratchDir dir;
  cos::Document doc = figure_doc();
  const auto before = testkit::render_pages_at_30_dpi(saved(doc, dir, "before.pdf"), dir.path(), "before", 30);
  ASSERT_TRUE(alt::mark_decorative(doc, 22, 0).ok());
  const std::filesystem::path path = saved(doc, dir, "after.pdf");
  const auto after = testkit::render_pages_at_30_dpi(path, dir.path(), "after", 30);
  ASSERT_TRUE(before && after);
  EXPECT_EQ(*before, *after);
  EXPECT_TRUE(alt::figures(doc).empty());
  // The figure is gone from the tag tree, the paragraph stays.
  if (!testkit::tool_available("qpdf") || !testkit::tool_available("pdfinfo")) return;
  const auto check = testkit::run_tool({"qpdf", "--check", path.string()});
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
  const auto tree = testkit::run_tool({"pdfinfo", "-struct", path.string()});
  EXPECT_EQ(tree.out, "Document\n  P (block)\n") << tree.err;
}

}  // namespace
}  // namespace vl::a11y
