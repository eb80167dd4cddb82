#include <gtest/gtest.h>

#include "base/read_only_bytes.hpp"
#include "base/utf8.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/small_pdfs.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using test::call;
using test::refusal;

// A session with one open document of `pages` numbered pages; its id.
engine::DocumentId open_numbered(Session& session, std::size_t pages) {
  auto id = session.engine().open_bytes("numbered.pdf",
                                        std::make_shared<const base::ReadOnlyBytes>(test::numbered_pdf(pages)));
  EXPECT_TRUE(id.ok());
  return id.value_or(0);
}

TEST(TextTools, ExtractMatchesPdftotextAndFollowsThePageList) {
  // Nine pages: read on several threads on a machine that has them.
  Session session;
  const engine::DocumentId doc = open_numbered(session, 9);
  const Json all = call(session, "text_extract", {{"doc", doc}});
  ASSERT_EQ(all["pages"].size(), 9u);
  const testkit::ScratchDir temp;
  const fs::path file = temp / "numbered.pdf";
  ASSERT_TRUE(testkit::write_file(file, test::numbered_pdf(9)));
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(all["pages"][i]["page"], i + 1);
    EXPECT_EQ(all["pages"][i]["text"], "Page " + std::to_string(i + 1));
    if (!testkit::tool_available("pdftotext")) continue;
    const std::string n = std::to_string(i + 1);
    const auto peer = testkit::run_tool({"pdftotext", "-f", n, "-l", n, file.string(), "-"});
    EXPECT_EQ(std::string(base::utf8::trim(peer.out)), all["pages"][i]["text"]);
  }
  // Order and repeats kept; a second read answers the same.
  const Json some = call(session, "text_extract", {{"doc", doc}, {"pages", {3, 1, 3}}});
  EXPECT_EQ(compact_json(some),
            R"({"pages":[{"page":3,"text":"Page 3"},{"page":1,"text":"Page 1"},{"page":3,"text":"Page 3"}]})");
  EXPECT_EQ(call(session, "text_extract", {{"doc", doc}, {"pages", {3, 1, 3}}}), some);
  // A rectangle takes the glyphs whose centres it holds, corners in any order.
  const Json top = call(session, "text_extract", {{"doc", doc}, {"pages", {2}}, {"rect", {0, 0, 612, 200}}});
  EXPECT_EQ(top["pages"][0]["text"], "Page 2");
  EXPECT_EQ(call(session, "text_extract", {{"doc", doc}, {"pages", {2}}, {"rect", {612, 200, 0, 0}}}), top);
  EXPECT_EQ(
      call(session, "text_extract", {{"doc", doc}, {"pages", {2}}, {"rect", {0, 300, 612, 792}}})["pages"][0]["text"],
      "");
  EXPECT_EQ(call(session, "text_extract", {{"doc", doc}, {"pages", nullptr}})["pages"].size(), 9u);

  const struct {
    Json args;
    const char* message;
  } refused[] = {
      {{{"doc", doc}, {"pages", Json::array()}}, "pages must list at least one page"},
      {{{"doc", doc}, {"pages", {0, 12}}}, "page numbers start at 1 (got 0)"},
      {{{"doc", doc}, {"pages", {2, 12}}}, "page 12 is out of range: the document has 9 pages"},
      {{{"doc", doc}, {"pages", "1"}}, "pages must be an array of integers"},
      {{{"doc", doc}, {"rect", {1, 2, 3}}}, "rect must be an array of 4 numbers"},
      {{{"doc", doc}, {"rect", "0 0 1 1"}}, "rect must be an array of 4 numbers"},
  };
  for (const auto& c : refused) EXPECT_EQ(refusal(session, "text_extract", c.args), c.message) << c.args;
}

TEST(TextTools, FindAnswersMatchesWithRectanglesUpToTheLimit) {
  Session session;
  const engine::DocumentId doc = open_numbered(session, 4);
  const Json found = call(session, "text_find", {{"doc", doc}, {"query", "PAGE  3"}});
  ASSERT_EQ(found["count"], 1);
  EXPECT_EQ(found["query"], "PAGE  3");
  const Json match = found["matches"][0];
  EXPECT_EQ(match["page"], 3);
  EXPECT_EQ(match["text"], "Page 3");
  ASSERT_EQ(match["rects"].size(), 1u);
  // Points from the top-left corner: the baseline is 92 points down.
  const Json rect = match["rects"][0];
  EXPECT_LT(rect[0].get<double>(), 80.0);
  EXPECT_GT(rect[3].get<double>(), 85.0);
  EXPECT_LT(rect[1].get<double>(), 92.0);
  EXPECT_EQ(call(session, "text_find", {{"doc", doc}, {"query", "page"}})["count"], 4);
  EXPECT_EQ(call(session, "text_find", {{"doc", doc}, {"query", "page"}, {"limit", 2}})["count"], 2);
  // A limit below the schema's minimum is refused, not taken as 1.
  for (const int limit : {0, -3}) {
    EXPECT_EQ(refusal(session, "text_find", {{"doc", doc}, {"query", "page"}, {"limit", limit}}),
              "limit must be at least 1");
  }
  EXPECT_EQ(call(session, "text_find", {{"doc", doc}, {"query", "absent"}})["matches"], Json::array());
  EXPECT_EQ(refusal(session, "text_find", {{"doc", doc}}), "text_find: missing argument query");
}

TEST(PageRender, RendersAtTheAskedResolutionAsRgbaPng) {
  Session session;
  const engine::DocumentId doc = open_numbered(session, 2);
  const auto rendered = dispatch(session, "page_render", {{"doc", doc}, {"page", 2}});
  ASSERT_TRUE(rendered.ok()) << rendered.error().message();
  ASSERT_EQ(rendered.value().size(), 1u);
  const auto& image = std::get<ImageContent>(rendered.value()[0]);
  // 96 dpi by default: a Letter page is 816 × 1056 pixels.
  EXPECT_EQ(image.width, 816u);
  EXPECT_EQ(image.height, 1056u);
  // PNG signature, then IHDR with bit depth 8 and colour type 6 (RGBA),
  // even for an opaque page.
  ASSERT_GT(image.png.size(), 26u);
  EXPECT_EQ(std::string(image.png.begin() + 1, image.png.begin() + 4), "PNG");
  EXPECT_EQ(image.png[24], 8);
  EXPECT_EQ(image.png[25], 6);

  const auto at = [&](Json dpi) {
    const auto got = dispatch(session, "page_render", {{"doc", doc}, {"page", 1}, {"dpi", dpi}});
    return got.ok() ? std::to_string(std::get<ImageContent>(got.value()[0]).width) : got.error().message();
  };
  EXPECT_EQ(at(1), "9");
  EXPECT_EQ(at(150), "1275");
  EXPECT_EQ(at(0.999), "dpi must be between 1 and 600");
  EXPECT_EQ(at(600.001), "dpi must be between 1 and 600");
  EXPECT_EQ(at("96"), "dpi must be a number");
  // The page is checked before the resolution.
  EXPECT_EQ(refusal(session, "page_render", {{"doc", doc}, {"page", 3}, {"dpi", 0}}),
            "page 3 is out of range: the document has 2 pages");
  EXPECT_EQ(refusal(session, "page_render", {{"doc", doc}, {"page", 0}}),
            "page 0 is out of range: the document has 2 pages");
}

// A page whose font is drawn with stand-in glyphs answers with the picture
// and then the page's warnings, each page of one session its own; a page
// drawn as meant with the picture alone.
TEST(PageRender, WarningsOfThePageFollowThePicture) {
  Session session;
  auto opened = session.engine().open_bytes("unmapped.pdf",
                                            std::make_shared<const base::ReadOnlyBytes>(testkit::unmapped_font_pdf(2)));
  ASSERT_TRUE(opened.ok());
  for (const int page : {1, 2, 1}) {
    const auto rendered = dispatch(session, "page_render", {{"doc", opened.value()}, {"page", page}, {"dpi", 36}});
    ASSERT_TRUE(rendered.ok()) << rendered.error().message();
    ASSERT_EQ(rendered.value().size(), 2u) << page;
    EXPECT_TRUE(std::holds_alternative<ImageContent>(rendered.value()[0]));
    EXPECT_EQ(std::get<Json>(rendered.value()[1]),
              (Json{{"warnings",
                     {"page " + std::to_string(page) +
                      " uses the font Unmapped, which is not embedded and has no usable substitute; its text is "
                      "drawn with stand-in glyphs"}}}));
  }
  const engine::DocumentId plain = open_numbered(session, 1);
  const auto rendered = dispatch(session, "page_render", {{"doc", plain}, {"page", 1}, {"dpi", 36}});
  ASSERT_TRUE(rendered.ok());
  EXPECT_EQ(rendered.value().size(), 1u);
}

}  // namespace
}  // namespace vl::automation
