/*
 * Exports documents through the doc_export_office tool and checks what lands on disk. The first
 * test gives the session a scratch folder as its root, so relative paths resolve there, then
 * compares the tool's reply with the file it wrote. The second sends calls that must be refused
 * and ends by proving that the folder is still empty.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "testkit/corpus.hpp"
#include "testkit/scratch_dir.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using test::call;
using test::refusal;

TEST(OfficeExportTool, TheExtensionChoosesTheOutput) {
  Session session;
  const testkit::ScratchDir temp;
  ASSERT_TRUE(session.with_root(temp.path()).ok());
  const Json doc = test::open_pdf(session, test::text_pdf({"first page", "second page"}));
  // Extensions match in any case: a.DOCX reports docx and a.HTM reports html, while EPS is
  // reported in capitals.
  struct Case {
    const char* path;
    const char* format;
    std::string starts;  // the file's first bytes
  } const cases[] = {
      {"a.DOCX", "docx", "PK"},         {"a.HTM", "html", "<!DOCTYPE html>"},
      {"a.rtf", "rtf", "{\\rtf1"},      {"a.xlsx", "xlsx", "PK"},
      {"a.pptx", "pptx", "PK"},         {"a.EPS", "EPS", "%!PS-Adobe-3.0 EPSF"},
      {"a.ps", "ps", "%!PS-Adobe-3.0"},
  };
  for (const Case& c : cases) {
    const Json written = call(session, "doc_export_office", {{"doc", doc}, {"path", c.path}});
    EXPECT_EQ(written["format"], c.format) << c.path;
    const fs::path path = temp / c.path;
    EXPECT_EQ(written["path"], fs::canonical(path).string());
    EXPECT_EQ(written["bytes"], fs::file_size(path));
    const base::ByteVec bytes = testkit::read_file(path);
    // The min keeps the range inside a file shorter than its expected prefix, so a truncated
    // export fails the comparison instead of reading past the end.
    EXPECT_EQ(std::string(bytes.begin(),
                          bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), c.starts.size()))),
              c.starts)
        << c.path;
  }
  // The EPS file holds the first page only, the PostScript file both.
  const base::ByteVec eps = testkit::read_file(temp / "a.EPS");
  const base::ByteVec ps = testkit::read_file(temp / "a.ps");
  EXPECT_EQ(std::string(eps.begin(), eps.end()).find("%%Pages: 1"),
            std::string(eps.begin(), eps.end()).find("%%Pages"));
  EXPECT_NE(std::string(ps.begin(), ps.end()).find("%%Pages: 2"), std::string::npos);
}

TEST(OfficeExportTool, RefusalsComeBeforeAnythingIsWritten) {
  Session session;
  const testkit::ScratchDir temp;
  ASSERT_TRUE(session.with_root(temp.path()).ok());
  const std::string tail = " (docx, html, rtf, xlsx, pptx, ps or eps)";
  // The extension is checked before the document.
  EXPECT_EQ(refusal(session, "doc_export_office", {{"doc", 99}, {"path", "a.odt"}}),
            "unsupported extension \"odt\"" + tail);
  EXPECT_EQ(refusal(session, "doc_export_office", {{"doc", 99}, {"path", "noext"}}),
            "unsupported extension \"\"" + tail);
  // 1001 pages is one above the limit of 1000, the smallest count that is refused.
  const Json big = test::open_pdf(session, test::numbered_pdf(1001));
  EXPECT_EQ(refusal(session, "doc_export_office", {{"doc", big}, {"path", "big.docx"}}),
            "Office export supports at most 1000 pages; split this document first");
  EXPECT_FALSE(fs::exists(temp / "big.docx"));
  // Stronger than the check on big.docx: a partial or temporary file under another name would fail
  // here too.
  EXPECT_TRUE(fs::is_empty(temp.path()));
}

}  // namespace
}  // namespace vl::automation
