// stamp_custom: a picture stamped centred on the point at its natural size,
// at most 200 points a side, named after its file, one undo step; a pipe
// or a missing file is refused before anything changes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testkit/pdf_builder.hpp"
#include "testkit/peer_tool.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::refusal;

struct Fixture {
  testkit::ScratchDir folder;
  Session session;
  Json doc;
  Fixture() {
    test::write_png(folder / "approved.png", 400, 100);
    test::write_png(folder / "a.b.png", 50, 30);
    // A picture PDF of two pages of different sizes.
    testkit::PdfBuilder pdf;
    pdf.add_page("0 0 1 rg 0 0 100 50 re f", "/MediaBox [0 0 100 50]");
    pdf.add_page("0 0 1 rg 0 0 60 40 re f", "/MediaBox [0 0 60 40]");
    EXPECT_TRUE(testkit::write_file(folder / "art.pdf", *pdf.bytes()));
    EXPECT_TRUE(session.with_root(folder.path()).ok());
    doc = test::open_pdf(session, test::numbered_pdf(1));
  }
  Json stamp(Json extra) {
    extra["doc"] = doc;
    extra["page"] = 1;
    if (!extra.contains("at")) extra["at"] = {306, 396};
    return extra;
  }
  // The comment at that 1-based place of page 1.
  Json at_index(std::size_t index) {
    const Json listed = call(session, "comment_list", {{"doc", doc}});
    for (const Json& c : listed["comments"]) {
      if (c["index"] == index) return c;
    }
    return nullptr;
  }
};

TEST(CustomStamp, CentredAtNaturalSizeAtMost200Points) {
  Fixture f;
  const struct {
    Json args;
    Json rect;
  } cases[] = {
      // 400 × 100 comes down to 200 × 50; 50 × 30 stays.
      {{{"path", "approved.png"}}, {206, 371, 406, 421}},
      {{{"path", "a.b.png"}, {"name", " Mine "}}, {281, 381, 331, 411}},
      // A PDF picture: its first page when file_page is below 1.
      {{{"path", "art.pdf"}, {"file_page", 0}}, {256, 371, 356, 421}},
      {{{"path", "art.pdf"}, {"file_page", -3}}, {256, 371, 356, 421}},
      {{{"path", "art.pdf"}, {"file_page", 2}, {"author", "Ann"}}, {276, 376, 336, 416}},
  };
  std::size_t added = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.dump());
    EXPECT_EQ(call(f.session, "stamp_custom", f.stamp(c.args))["undo"], "Add stamp");
    EXPECT_EQ(f.at_index(++added)["rect"], c.rect);
  }
  EXPECT_EQ(f.at_index(1)["type"], "Stamp");
  EXPECT_EQ(f.at_index(1)["author"], "Vellarin");
  EXPECT_EQ(f.at_index(5)["author"], "Ann");

  call(f.session, "doc_save", {{"doc", f.doc}, {"path", "stamped.pdf"}});
  if (testkit::tool_available("qpdf")) {
    const auto json = testkit::run_tool({"qpdf", "--json", "--json-key=qpdf", (f.folder / "stamped.pdf").string()});
    ASSERT_EQ(json.exit_code, 0) << json.err;
    // The name is the file name up to its last dot, or the name as given.
    EXPECT_NE(json.out.find("\"/Name\": \"/VLCustomapproved\""), std::string::npos);
    // The annotation library keeps a name to the characters a PDF name holds
    // plainly.
    EXPECT_NE(json.out.find("\"/Name\": \"/VLCustomMine\""), std::string::npos);
    EXPECT_EQ(testkit::run_tool({"qpdf", "--check", (f.folder / "stamped.pdf").string()}).exit_code, 0);
  }
}

TEST(CustomStamp, RefusalsChangeNothing) {
  Fixture f;
  ASSERT_EQ(::mkfifo((f.folder / "pipe.png").c_str(), 0600), 0);
  const auto root = f.session.root()->string();
  const struct {
    Json args;
    std::string message;
  } cases[] = {
      // A pipe would hang the read: refused before it is opened.
      {{{"path", "pipe.png"}}, root + "/pipe.png: not a regular file"},
      {{{"path", "missing.png"}}, "missing.png: No such file or directory"},
      {{{"path", "approved.png"}, {"at", {1}}}, "at must be an array of 2 numbers"},
      {{{"path", "approved.png"}, {"file_page", "2"}}, "file_page must be an integer"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(f.session, "stamp_custom", f.stamp(c.args)), c.message) << c.args;
  EXPECT_EQ(call(f.session, "doc_info", {{"doc", f.doc}})["undo"], nullptr);
}

}  // namespace
}  // namespace vl::automation
