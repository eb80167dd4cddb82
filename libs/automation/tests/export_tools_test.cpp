// doc_export_text and doc_export_images: files, names, answers and refusals.
#include <gtest/gtest.h>

#include "automation/json_text.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using test::call;
using test::refusal;

Json open_named(Session& session, std::string name, base::ByteVec bytes) {
  auto id = session.engine().open_bytes(std::move(name), std::make_shared<base::ByteVec>(std::move(bytes)));
  EXPECT_TRUE(id.ok());
  return id.ok() ? Json(id.value()) : Json(nullptr);
}

std::string file_text(const fs::path& path) {
  const base::ByteVec bytes = testkit::read_file(path);
  return std::string(bytes.begin(), bytes.end());
}

TEST(ExportTools, TextOfPagesIntoOneFile) {
  Session session;
  const testkit::ScratchDir temp;
  ASSERT_TRUE(session.with_root(temp.path()).ok());
  const Json doc = open_named(session, "book.pdf", test::numbered_pdf(3));
  const Json all = call(session, "doc_export_text", {{"doc", doc}, {"path", "out/all.txt"}});
  const fs::path written = fs::path(all["path"].get<std::string>());
  EXPECT_EQ(file_text(written), "Page 1\n\fPage 2\n\fPage 3\n");
  EXPECT_EQ(all["pages"], 3);
  EXPECT_EQ(all["bytes"], 23);
  const Json some = call(session, "doc_export_text", {{"doc", doc}, {"path", "some.txt"}, {"pages", {3, 1}}});
  EXPECT_EQ(file_text(some["path"].get<std::string>()), "Page 3\n\fPage 1\n");
  EXPECT_EQ(some["pages"], 2);

  const struct {
    Json args;
    std::string message;
  } refused[] = {
      {{{"doc", doc}}, "doc_export_text: missing argument path"},
      {{{"doc", doc}, {"path", "x.txt"}, {"pages", {4}}}, "page 4 is out of range: the document has 3 pages"},
      {{{"doc", doc}, {"path", "../x.txt"}},
       "../x.txt is outside the allowed directory " + fs::canonical(temp.path()).string()},
  };
  for (const auto& row : refused) EXPECT_EQ(refusal(session, "doc_export_text", row.args), row.message) << row.args;
  EXPECT_FALSE(fs::exists(temp.path().parent_path() / "x.txt"));
}

TEST(ExportTools, PagesAsPictureFiles) {
  Session session;
  const testkit::ScratchDir temp;
  ASSERT_TRUE(session.with_root(temp.path()).ok());
  const Json doc = open_named(session, "report.pdf", test::numbered_pdf(3));
  const Json png = call(session, "doc_export_images", {{"doc", doc}, {"folder", "pics/new"}, {"pages", {1, 3}}});
  const fs::path folder = fs::canonical(temp.path()) / "pics" / "new";
  EXPECT_EQ(compact_json(png),
            compact_json(
                Json{{"count", 2},
                     {"files", {(folder / "report_page_1.png").string(), (folder / "report_page_3.png").string()}}}));
  const base::ByteVec first = testkit::read_file(folder / "report_page_1.png");
  ASSERT_GT(first.size(), 24u);
  // 150 dpi by default: Letter is 1275 x 1650 pixels.
  EXPECT_EQ((std::array<int, 4>{first[18], first[19], first[22], first[23]}),
            (std::array<int, 4>{1275 >> 8, 1275 & 0xFF, 1650 >> 8, 1650 & 0xFF}));

  // Out-of-range quality and dpi are used clamped, not refused.
  const Json tif = call(session, "doc_export_images",
                        {{"doc", doc}, {"folder", "t"}, {"pages", {2}}, {"format", "tif"}, {"dpi", 1}, {"quality", 0}});
  const base::ByteVec tiff = testkit::read_file(tif["files"][0].get<std::string>());
  EXPECT_TRUE(tif["files"][0].get<std::string>().ends_with("report_page_2.tif"));
  ASSERT_GT(tiff.size(), 4u);
  EXPECT_TRUE(tiff[0] == 'I' || tiff[0] == 'M');
  // Every trailing ".pdf", then every ".PDF", leaves the name.
  const Json scan = open_named(session, "scan.PDF.PDF", test::numbered_pdf(1));
  EXPECT_TRUE(call(session, "doc_export_images", {{"doc", scan}, {"folder", "s"}, {"dpi", 18}})["files"][0]
                  .get<std::string>()
                  .ends_with("/scan_page_1.png"));
  const Json jpeg =
      call(session, "doc_export_images",
           {{"doc", doc}, {"folder", "j"}, {"pages", {2}}, {"format", "jpg"}, {"dpi", 20}, {"quality", 500}});
  EXPECT_EQ(testkit::read_file(jpeg["files"][0].get<std::string>())[0], 0xFF);

  EXPECT_EQ(refusal(session, "doc_export_images", {{"doc", doc}, {"folder", "j"}, {"format", "JPG"}}),
            "unknown format \"JPG\" (png, jpeg, tiff)");
  EXPECT_EQ(refusal(session, "doc_export_images", {{"doc", doc}, {"folder", "j"}, {"format", "a\"b"}}),
            "unknown format \"a\\\"b\" (png, jpeg, tiff)");
  EXPECT_EQ(refusal(session, "doc_export_images", {{"doc", doc}}), "doc_export_images: missing argument folder");
}

TEST(ExportTools, PagesTooLargeForTheRendererAreListed) {
  Session session;
  const testkit::ScratchDir temp;
  ASSERT_TRUE(session.with_root(temp.path()).ok());
  // A 1000 x 100 point strip: at 600 dpi 8334 pixels wide, past the 8192 cap.
  const auto wide = testkit::pdf(testkit::document("", 2, "/MediaBox [0 0 1000 100]"));
  const Json doc = open_named(session, "strip.pdf", *wide);
  const Json out = call(session, "doc_export_images", {{"doc", doc}, {"folder", "."}, {"dpi", 600}, {"pages", {2}}});
  EXPECT_EQ(compact_json(out["lower_dpi"]), R"([{"dpi":589,"page":2}])");
  EXPECT_FALSE(call(session, "doc_export_images", {{"doc", doc}, {"folder", "."}, {"dpi", 300}}).contains("lower_dpi"));
}

}  // namespace
}  // namespace vl::automation
