// The tools that list a page's text as the text editor reads it and edit
// one paragraph or line: boxes on the displayed page, numbering, argument
// checks in their order, one undo step per edit.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "testkit/small_pdfs.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::refusal;

// Two pages, the second turned a quarter; each shows "ABCDEFGH" at size 12
// with 4 points between letters 12 wide, raised 3 points over a descent
// of 3, a box of (72, 700)-(200, 712), and two lines of a paragraph below
// at 11.956 points.
base::ByteVec text_pages() {
  std::string widths;
  for (int i = 32; i <= 126; ++i) widths += "1000 ";
  const std::string content =
      "BT /F1 12 Tf 4 Tc 3 Ts 72 700 Td (ABCDEFGH) Tj ET "
      "BT /F1 11.956 Tf 72 500 Td (one) Tj 0 -14 Td (two) Tj ET";
  const std::string page_tail = "/MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >> /Contents 6 0 R";
  return testkit::pdf(
             testkit::obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
             testkit::obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>") +
             testkit::obj(3, "<< /Type /Page /Parent 2 0 R " + page_tail + " >>") +
             testkit::obj(4, "<< /Type /Page /Parent 2 0 R /Rotate 90 " + page_tail + " >>") +
             testkit::obj(
                 5,
                 "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding /FirstChar 32 "
                 "/LastChar 126 /Widths [" +
                     widths + "] /FontDescriptor 7 0 R >>") +
             testkit::obj(6,
                          "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream") +
             testkit::obj(7,
                          "<< /Type /FontDescriptor /FontName /Helvetica /Flags 32 /Ascent 750 /Descent -250 "
                          "/ItalicAngle 0 >>"))
      ->to_vec();
}

TEST(TextEditTools, LinesAndParagraphsOnTheDisplayedPage) {
  Session session;
  const Json doc = test::open_pdf(session, text_pages());
  const Json lines = call(session, "text_lines", {{"doc", doc}, {"page", 1}});
  EXPECT_EQ(lines["count"], 3);
  EXPECT_EQ(lines["page"], 1);
  EXPECT_EQ(lines["lines"][0], Json::parse(R"j({"font":"Helvetica","line":1,"rect":[72.0,80.0,200.0,92.0],
                                                "size":12.0,"text":"ABCDEFGH"})j"));
  EXPECT_EQ(lines["lines"][1]["size"], 11.96);
  // The turned page shows the box turned with it.
  EXPECT_EQ(call(session, "text_lines", {{"doc", doc}, {"page", 2}})["lines"][0]["rect"],
            Json::parse("[700.0,72.0,712.0,200.0]"));
  const Json paragraphs = call(session, "text_paragraphs", {{"doc", doc}, {"page", 1}});
  EXPECT_EQ(paragraphs["count"], 2);
  // The numbers text_lines gives those lines.
  EXPECT_EQ(paragraphs["paragraphs"][1]["lines"], Json::parse("[2,3]"));
  EXPECT_EQ(paragraphs["paragraphs"][1]["paragraph"], 2);
  EXPECT_EQ(paragraphs["paragraphs"][1]["text"], "one two");
  EXPECT_EQ(refusal(session, "text_lines", {{"doc", doc}, {"page", 3}}),
            "page 3 is out of range: the document has 2 pages");
}

TEST(TextEditTools, ParagraphAndLineEditsAreOneUndoStepEach) {
  Session session;
  const Json doc = test::open_pdf(session, text_pages());
  Json edited = call(session, "text_edit", {{"doc", doc}, {"page", 1}, {"paragraph", 2}, {"size", 14}});
  EXPECT_EQ(edited["undo"], "Edit text");
  EXPECT_EQ(edited["paragraph"], Json::parse(R"j({"font":"Helvetica","lines":2,"text":"one two"})j"));
  EXPECT_EQ(call(session, "text_lines", {{"doc", doc}, {"page", 1}})["lines"][1]["size"], 14.0);

  // line is ignored beside paragraph; paragraph null means line mode.
  edited = call(session, "text_edit",
                {{"doc", doc}, {"page", 1}, {"paragraph", 1}, {"line", 9}, {"text", "Changed"}, {"bold", true}});
  EXPECT_EQ(edited["paragraph"]["font"], "Helvetica-Bold");
  edited = call(session, "text_edit",
                {{"doc", doc}, {"page", 1}, {"paragraph", nullptr}, {"line", 1}, {"text", "Again"}, {"size", "big"}});
  EXPECT_EQ(edited["line"]["text"], "Again");
  EXPECT_EQ(call(session, "edit_undo", {{"doc", doc}})["undone"], "Edit text");
  EXPECT_EQ(call(session, "text_lines", {{"doc", doc}, {"page", 1}})["lines"][0]["text"], "Changed");
}

// A paragraph rewrapped down onto the one below is written all the same
// and named in the result's warnings; one that stays clear has none.
TEST(TextEditTools, AParagraphRewrappedOntoTheTextBelowIsWarnedOf) {
  Session session;
  const Json doc = test::open_pdf(session, text_pages());
  Json edited =
      call(session, "text_edit", {{"doc", doc}, {"page", 1}, {"paragraph", 1}, {"text", "A B"}, {"width", 30}});
  EXPECT_EQ(edited["paragraph"]["lines"], 2);
  EXPECT_FALSE(edited.contains("warnings")) << edited.dump();
  // One letter a line, 14.4 points apart, from 700 down past the paragraph
  // at 500.
  const Json other = test::open_pdf(session, text_pages());
  edited =
      call(session, "text_edit",
           {{"doc", other}, {"page", 1}, {"paragraph", 1}, {"text", "A B C D E F G H I J K L M N O P"}, {"width", 30}});
  EXPECT_EQ(edited["undo"], "Edit text");
  ASSERT_EQ(edited["warnings"].size(), 1u) << edited.dump();
  EXPECT_EQ(edited["warnings"][0], "the edited paragraph is now 15 lines longer and overlaps the text below it");
}

TEST(TextEditTools, ArgumentsCheckedInOrder) {
  Session session;
  const Json doc = test::open_pdf(session, text_pages());
  const std::vector<std::pair<Json, std::string>> cases = {
      {{{"paragraph", 3}}, "paragraph 3 is out of range: page 1 has 2 paragraphs"},
      {{{"paragraph", 0}}, "paragraph 0 is out of range: page 1 has 2 paragraphs"},
      {{{"line", 4}, {"text", "x"}}, "line 4 is out of range: page 1 has 3 lines"},
      {{}, "missing argument line"},
      {{{"line", 1}}, "missing argument text"},
      {{{"paragraph", 1}, {"font", "Times"}}, "unknown font Times (helvetica, times, courier)"},
      {{{"paragraph", 1}, {"align", "centre"}}, "unknown align centre"},
      {{{"paragraph", 1}, {"size", "big"}}, "size must be a number"},
      {{{"paragraph", 1}, {"dx", Json(std::numeric_limits<double>::infinity())}}, "dx must be a number"},
      {{{"paragraph", 1}, {"width", Json(-std::numeric_limits<double>::infinity())}}, "width must be a number"},
      // Kana take the Japanese fallback font; no face has an emoji.
      {{{"paragraph", 1}, {"text", "\xF0\x9F\x98\x80"}}, "no fallback font has a glyph for U+1F600"},
  };
  for (const auto& [extra, message] : cases) {
    SCOPED_TRACE(message);
    Json args = extra;
    args["doc"] = doc;
    args["page"] = 1;
    EXPECT_EQ(refusal(session, "text_edit", args), message);
  }
  EXPECT_TRUE(call(session, "doc_info", {{"doc", doc}})["undo"].is_null());
}

}  // namespace
}  // namespace vl::automation
