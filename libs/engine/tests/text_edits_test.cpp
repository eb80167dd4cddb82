// Page text through the engine: the line and paragraph listings and the
// two "Edit text" edits, undone as one step each.
#include <gtest/gtest.h>

#include "base/read_only_bytes.hpp"
#include "engine/engine.hpp"
#include "engine_test_support.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::engine {
namespace {

using test::Opened;

// The steps share one document and build on each other: two edits on different pages, their undos,
// then a third edit and its undo. By the end the history is empty again, which the last check
// needs.
TEST(TextEdits, LinesAndParagraphsEditedAndUndone) {
  Opened o;
  test::open(o, std::make_shared<const base::ReadOnlyBytes>(testkit::text_pdf({"Quarterly report", "Second page"})));
  ASSERT_EQ(o.session().page_text_runs(0).size(), 1u);
  EXPECT_EQ(o.session().page_text_runs(0)[0].text, "Quarterly report");
  ASSERT_EQ(o.session().page_paragraphs(1).size(), 1u);
  EXPECT_EQ(o.session().page_paragraphs(1)[0].text, "Second page");
  // Pages count from 0, so index 2 is past the end of this two-page document. The listing is then
  // empty, not an error.
  EXPECT_TRUE(o.session().page_paragraphs(2).empty());

  ASSERT_EQ(o.apply(EditTextLine{"Annual report", 0, 0}), "ok");
  EXPECT_EQ(o.session().page_text_runs(0)[0].text, "Annual report");
  EXPECT_EQ(o.session().undo_label(), "Edit text");

  EditParagraph paragraph;
  paragraph.page = 1;
  paragraph.text = "Last page";
  paragraph.change.bold = true;
  ASSERT_EQ(o.apply(paragraph), "ok");
  EXPECT_EQ(o.session().page_paragraphs(1)[0].text, "Last page");
  EXPECT_EQ(o.session().page_paragraphs(1)[0].font, "Helvetica-Bold");
  EXPECT_EQ(o.session().undo_label(), "Edit text");

  // Undo runs newest first: the paragraph on page index 1 comes back before the line on page index
  // 0.
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Edit text");
  EXPECT_EQ(o.session().page_paragraphs(1)[0].text, "Second page");
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Edit text");
  EXPECT_EQ(o.session().page_text_runs(0)[0].text, "Quarterly report");

  // Past WinAnsi: the fallback Type 3 font, which the listing reads back.
  ASSERT_EQ(o.apply(EditTextLine{"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", 0, 0}), "ok");
  EXPECT_EQ(o.session().page_text_runs(0)[0].text, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Edit text");
  EXPECT_EQ(o.session().page_text_runs(0)[0].text, "Quarterly report");

  // Refusals record nothing.
  EXPECT_EQ(o.apply(EditTextLine{"x", 0, 4}), "page 1 has no line 5");
  // Edits take indices from 0 while messages count from 1, so page 0, paragraph 1 is reported as
  // page 1, paragraph 2.
  EXPECT_EQ(o.apply(EditParagraph{{}, "x", 0, 1}), "page 1 has no paragraph 2");
  // Every accepted edit has been undone by now, so a label here could only come from a refused
  // one.
  EXPECT_FALSE(o.session().undo_label());
}

}  // namespace
}  // namespace vl::engine
