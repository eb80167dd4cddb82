// Every tool that writes a file the caller names, against a file already
// there: without overwrite the call is refused and the file keeps its
// bytes; with overwrite: true the call writes. The catalogue marks each of
// these tools destructive, since a call may replace a file.
#include <gtest/gtest.h>

#include <set>

#include "automation/tools/catalogue.hpp"
#include "testkit/corpus.hpp"
#include "testkit/small_pdfs.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::refusal;
namespace fs = std::filesystem;

constexpr const char* kPassword = "correct horse";

// One page drawing a 2 x 1 RGB picture.
base::ByteVec picture_page_pdf() {
  using testkit::obj;
  const std::string content = "q 100 0 0 50 0 0 cm /Im0 Do Q";
  return testkit::pdf(
             obj(1, "<< /Type /Catalog /Pages 2 0 R >>") + obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
             obj(3,
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << /Im0 5 0 R "
                 ">> >> /Contents 4 0 R >>") +
             obj(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream") +
             obj(5,
                 "<< /Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB "
                 "/BitsPerComponent 8 /Length 6 >>\nstream\nABCDEF\nendstream"))
      ->to_vec();
}

struct Case {
  const char* tool;
  Json args;            // the call, the document added as doc where it takes one
  const char* written;  // the file the call writes, relative to the folder
};

TEST(OutputOverwrite, ExistingFilesAreReplacedOnlyWhenAsked) {
  const testkit::ScratchDir dir;
  Session session;
  ASSERT_TRUE(session.with_root(dir.path()).ok());
  const fs::path root = fs::canonical(dir.path());
  const Json doc = test::open_pdf(session, picture_page_pdf());
  const Json other = test::open_pdf(session, test::text_pdf({"Other"}));
  // Signing makes the signed file the document's own: a document of its own.
  const Json to_sign = test::open_pdf(session, test::text_pdf({"Sign me"}));
  ASSERT_TRUE(testkit::write_file(root / "a.pdf", test::text_pdf({"A"})));
  ASSERT_TRUE(testkit::write_file(root / "b.pdf", test::text_pdf({"B"})));
  ASSERT_TRUE(testkit::write_file(root / "a.txt", base::to_vec("some text")));
  call(session, "sign_id_create", {{"name", "Ann Lee"}, {"password", kPassword}, {"path", "id.p12"}, {"key", "p256"}});

  const Case cases[] = {
      {"sign_id_create", {{"name", "Ann"}, {"password", kPassword}, {"path", "t.p12"}, {"key", "p256"}}, "t.p12"},
      {"sign_document", {{"doc", to_sign}, {"id", "id.p12"}, {"password", kPassword}, {"out", "t.pdf"}}, "t.pdf"},
      {"doc_export_text", {{"doc", doc}, {"path", "t.txt"}}, "t.txt"},
      {"doc_export_images", {{"doc", doc}, {"folder", "."}}, "book_page_1.png"},
      {"doc_export_all_images", {{"doc", doc}, {"folder", "."}}, "book_Page_1_Image_0001.png"},
      {"image_save", {{"doc", doc}, {"page", 1}, {"image", 1}, {"path", "t.png"}}, "t.png"},
      {"doc_optimize", {{"doc", doc}, {"path", "t.pdf"}}, "t.pdf"},
      {"doc_reduce", {{"doc", doc}, {"path", "t.pdf"}}, "t.pdf"},
      {"doc_export_office", {{"doc", doc}, {"path", "t.docx"}}, "t.docx"},
      {"doc_compare_report", {{"doc", doc}, {"other", other}, {"path", "t.pdf"}}, "t.pdf"},
      {"accessibility_report", {{"doc", doc}, {"path", "t.html"}}, "t.html"},
      {"doc_export_data", {{"doc", doc}, {"path", "t.xfdf"}}, "t.xfdf"},
      {"form_merge_data", {{"paths", {"a.pdf"}}, {"path", "t.csv"}}, "t.csv"},
      {"doc_print", {{"doc", doc}, {"path", "t.pdf"}}, "t.pdf"},
      {"measure_export", {{"doc", doc}, {"out", "t.csv"}}, "t.csv"},
      {"comments_summarize", {{"doc", doc}, {"out", "t.pdf"}}, "t.pdf"},
      {"page_extract", {{"doc", doc}, {"pages", {1}}, {"out", "t.pdf"}}, "t.pdf"},
      {"page_extract", {{"doc", doc}, {"pages", {1}}, {"separate", true}, {"out_dir", "."}}, "book-page1.pdf"},
      {"doc_split", {{"doc", doc}, {"every", 1}, {"out_dir", "."}}, "book-part1.pdf"},
      {"doc_combine", {{"paths", {"a.pdf", "b.pdf"}}, {"out", "t.pdf"}}, "t.pdf"},
      {"doc_create_multiple", {{"paths", {"a.txt"}}, {"out", "t.pdf"}}, "t.pdf"},
      // Last: saving under a new name renames the document.
      {"doc_save", {{"doc", doc}, {"path", "t.pdf"}}, "t.pdf"},
  };
  std::set<std::string> tested;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.args.dump());
    tested.insert(c.tool);
    const fs::path target = root / c.written;
    const base::ByteVec old = base::to_vec("an older file");
    ASSERT_TRUE(testkit::write_file(target, old));
    for (const Json& flag : {Json(nullptr), Json(false)}) {
      Json args = c.args;
      if (!flag.is_null()) args["overwrite"] = flag;
      EXPECT_EQ(refusal(session, c.tool, args),
                target.string() + " already exists; give another path or overwrite: true");
      EXPECT_EQ(testkit::read_file(target), old);
    }
    Json args = c.args;
    args["overwrite"] = true;
    call(session, c.tool, args);
    // doc_reduce writes only a smaller file; every other tool writes.
    if (std::string_view(c.tool) != "doc_reduce") {
      EXPECT_NE(testkit::read_file(target), old);
    }
    fs::remove(target);
  }

  // The table holds every tool that takes overwrite, and each is marked
  // destructive so that no client approves it as harmless.
  std::set<std::string> offered;
  for (const tools::Tool& tool : tools::catalogue()) {
    if (!tool.input_schema["properties"].contains("overwrite")) continue;
    offered.insert(std::string(tool.name));
    EXPECT_TRUE(tool.destructive) << tool.name;
  }
  EXPECT_EQ(offered, tested);
}

}  // namespace
}  // namespace vl::automation
