// The comment list and the properties of one comment, visible fill-and-sign
// items and missing appearances.
#include "annot/comment_list.hpp"

#include <gtest/gtest.h>

#include "annot/addressing.hpp"
#include "cos/names.hpp"
#include "test_support.hpp"

namespace vl::annot {
namespace {

namespace names = cos::names;
using test::document_of;

TEST(ListComments, OnlyCommentsWithTheirPositions) {
  // Page 3: a link, a widget, a pop-up, a note; page 4 (second page): two
  // comments stored bottom first.
  const cos::Document doc = document_of({
      {1, "<< /Type /Pages /Kids [3 0 R 4 0 R] >>"},
      {3, "<< /Type /Page /Annots [5 0 R 6 0 R 7 0 R 8 0 R] >>"},
      {4, "<< /Type /Page /Annots [9 0 R << /Subtype /Square /Rect [0 700 10 710] /NM (top) >> 10 0 R] >>"},
      {5, "<< /Subtype /Link /Rect [0 0 1 1] >>"},
      {6, "<< /Subtype /Widget /Rect [0 0 1 1] >>"},
      {7, "<< /Subtype /Popup /Rect [0 0 1 1] >>"},
      {8,
       "<< /Subtype /Text /Rect [120 140 100 100] /T (Ann) /Contents (Hi) /M (D:2024) /NM (n1) /F 132 "
       "/C [1 0 0] >>"},
      {9,
       "<< /Subtype /Highlight /Rect [0 500 10 510] /QuadPoints [1 2 3 4 5 6 7 8 9 10 11 12] /IRT 8 0 R "
       "/State (Accepted) /IT /Foo >>"},
      {10, "<< /Rect [0 0 1 1] >>"},  // no subtype
  });
  const std::vector<CommentEntry> list = list_comments(doc);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].page, 0u);
  EXPECT_EQ(list[0].index, 3u);  // counted among all four entries
  EXPECT_EQ(list[0].subtype, "Text");
  EXPECT_EQ(list[0].rect, (std::array<float, 4>{100, 100, 120, 140}));
  EXPECT_EQ(list[0].colour, (std::array<float, 3>{1, 0, 0}));
  EXPECT_EQ(list[0].author, "Ann");
  EXPECT_EQ(list[0].contents, "Hi");
  EXPECT_EQ(list[0].modified, "D:2024");
  EXPECT_TRUE(list[0].locked);
  // Page 1 runs from the top down: 700 before 500.
  EXPECT_EQ(list[1].page, 1u);
  EXPECT_EQ(list[1].index, 1u);
  EXPECT_EQ(list[1].name, "top");
  EXPECT_EQ(list[2].index, 0u);
  EXPECT_EQ(list[2].quads.size(), 1u);  // 12 numbers: one quadrilateral
  EXPECT_EQ(list[2].in_reply_to, "n1");
  EXPECT_EQ(list[2].state, "Accepted");
  EXPECT_EQ(list[2].intent, "Foo");

  EXPECT_TRUE(list_comments(cos::Document::new_document()).empty());
}

TEST(ListComments, RectsColoursAndReplies) {
  const cos::Document doc = document_of({
      {1, "<< /Type /Pages /Kids [3 0 R] >>"},
      {3, "<< /Type /Page /Annots [4 0 R 5 0 R 6 0 R 7 0 R 8 0 R] >>"},
      {4, "<< /Subtype /Square /Rect [1 2 3 4 5] >>"},              // five numbers: zeros
      {5, "<< /Subtype /Square /Rect [/X 2 3 9 0 R] /C [0 1] >>"},  // a name counts 0, 9 0 R followed
      {6, "<< /Subtype /FreeText /Rect [0 0 1 1] /C [1 0 0] /DA (/Helv 12 Tf 0 0 1 rg) >>"},
      {7, "<< /Subtype /FreeText /Rect [0 0 1 1] /C [1 0 0] /DA (/Helv 12 Tf) >>"},
      {8, "<< /Subtype /Text /Rect [0 0 1 1] /IRT 7 0 R >>"},  // its parent has no NM
      {9, "4"},
  });
  const std::vector<CommentEntry> list = list_comments(doc);
  ASSERT_EQ(list.size(), 5u);
  const auto at = [&](std::uint64_t index) {
    return *std::find_if(list.begin(), list.end(), [&](const CommentEntry& e) { return e.index == index; });
  };
  EXPECT_EQ(at(0).rect, (std::array<float, 4>{}));
  EXPECT_EQ(at(1).rect, (std::array<float, 4>{0, 2, 3, 4}));
  EXPECT_EQ(at(1).colour, std::nullopt);
  EXPECT_EQ(at(2).colour, (std::array<float, 3>{0, 0, 1}));  // the text colour wins
  EXPECT_EQ(at(3).colour, (std::array<float, 3>{1, 0, 0}));  // DA without rg keeps C
  EXPECT_EQ(at(4).in_reply_to, std::nullopt);
}

TEST(CommentStyle, PropertiesByKind) {
  cos::Document doc = document_of({
      {1, "<< /Type /Pages /Kids [3 0 R] >>"},
      {3, "<< /Type /Page /Annots [4 0 R 5 0 R 6 0 R 7 0 R 8 0 R << /Subtype /Text /Rect [0 0 20 20] >>] >>"},
      {4, "<< /Subtype /Text /Rect [0 0 20 20] /Name /Key /C [0.5] /IC [0.5] /T (Ann) /Subj (Note) >>"},
      {5, "<< /Subtype /Square /Rect [0 0 20 20] /C [1 0 0] /IC [0 0 0 1] /CA 0.25 /F 128 >>"},
      {6, "<< /Subtype /FreeText /Rect [0 0 20 20] /DA (0 1 0 rg) /CL [1 2 3 4] /BS << /W 3 >> >>"},
      {7, "<< /Subtype /Line /Rect [0 0 20 20] /L [0 0 20 20] /LE [/Circle /None] /BS << /W 3 >> >>"},
      {8, "<< /Subtype /Widget /Rect [0 0 20 20] >>"},
  });
  const auto note = comment_style(doc, 0, 0);
  ASSERT_TRUE(note.has_value());
  EXPECT_EQ(note->icon, NoteIcon::Key);
  EXPECT_EQ(note->colour, std::nullopt);            // a grey C gives no colour
  EXPECT_EQ(note->interior, (Rgb{0.5, 0.5, 0.5}));  // a grey IC is grey
  EXPECT_EQ(note->width, std::nullopt);
  EXPECT_EQ(note->author, "Ann");
  EXPECT_TRUE(note->can_restyle);
  const auto square = comment_style(doc, 0, 1);
  EXPECT_EQ(square->width, 1.0);                // no BS
  EXPECT_EQ(square->interior, (Rgb{0, 0, 0}));  // CMYK black
  EXPECT_EQ(square->opacity, 0.25);
  EXPECT_TRUE(square->locked);
  EXPECT_TRUE(square->fillable);
  const auto text_box = comment_style(doc, 0, 2);
  EXPECT_EQ(text_box->colour, (Rgb{0, 1, 0}));
  EXPECT_EQ(text_box->width, std::nullopt);
  EXPECT_EQ(text_box->line_endings, std::vector<LineEnding>{LineEnding::None});
  const auto line = comment_style(doc, 0, 3);
  EXPECT_EQ(line->width, 3.0);
  EXPECT_EQ(line->line_endings, (std::vector<LineEnding>{LineEnding::Circle, LineEnding::None}));
  EXPECT_FALSE(comment_style(doc, 0, 4)->can_restyle);  // a widget is not drawn here
  EXPECT_EQ(comment_style(doc, 0, 6), std::nullopt);
  EXPECT_EQ(comment_style(doc, 1, 0), std::nullopt);
  // Reading never moves the direct note into an object of its own.
  const std::size_t changes = doc.changes().size();
  EXPECT_EQ(comment_style(doc, 0, 5)->icon, NoteIcon::Note);
  EXPECT_EQ(doc.changes().size(), changes);
}

TEST(FillSignAndAppearances, DocumentWidePasses) {
  const auto with = [](const char* annotation) {
    return document_of({{1, "<< /Type /Pages /Kids [3 0 R] >>"},
                        {3, "<< /Type /Page /Annots [4 0 R 5 0 R] >>"},
                        {4, annotation},
                        {5, "<< /Subtype /Link /Rect [0 0 9 9] >>"}});
  };
  EXPECT_TRUE(has_visible_fill_sign_items(with("<< /Subtype /Stamp /Name /VLCheck /Rect [0 0 9 9] >>")));
  EXPECT_FALSE(has_visible_fill_sign_items(with("<< /Subtype /Stamp /Name /VLCheck /F 2 >>")));   // hidden
  EXPECT_FALSE(has_visible_fill_sign_items(with("<< /Subtype /Stamp /Name /VLCheck /F 32 >>")));  // no view
  EXPECT_FALSE(has_visible_fill_sign_items(with("<< /Subtype /Square >>")));

  // A highlight without an appearance gains one in a copy; the link does
  // not, and the document itself stays as it was.
  const cos::Document missing =
      with("<< /Subtype /Highlight /Rect [0 0 9 9] /QuadPoints [0 9 9 9 0 0 9 0] /C [1 1 0] >>");
  const std::optional<cos::Document> copy = with_missing_appearances(missing);
  ASSERT_TRUE(copy.has_value());
  EXPECT_TRUE(test::dict_at(*copy, 4).contains_key(names::kAP));
  EXPECT_FALSE(test::dict_at(*copy, 5).contains_key(names::kAP));
  EXPECT_FALSE(test::dict_at(missing, 4).contains_key(names::kAP));
  EXPECT_EQ(with_missing_appearances(*copy), std::nullopt);  // nothing left missing
}

// Given the pages, the pass reads those and no others: a caller that has the
// page list already spares the second walk of the tree.
TEST(FillSignAndAppearances, MissingAppearancesOfTheGivenPagesOnly) {
  const char* highlight = "<< /Subtype /Highlight /Rect [0 0 9 9] /QuadPoints [0 9 9 9 0 0 9 0] /C [1 1 0] >>";
  const cos::Document doc = document_of({{1, "<< /Type /Pages /Kids [3 0 R 4 0 R] >>"},
                                         {3, "<< /Type /Page /Annots [5 0 R] >>"},
                                         {4, "<< /Type /Page /Annots [6 0 R] >>"},
                                         {5, highlight},
                                         {6, highlight}});
  const cos::ObjectId second_page{4, 0};
  const std::optional<cos::Document> copy = with_missing_appearances(doc, std::span(&second_page, 1));
  ASSERT_TRUE(copy.has_value());
  EXPECT_FALSE(test::dict_at(*copy, 5).contains_key(names::kAP));
  EXPECT_TRUE(test::dict_at(*copy, 6).contains_key(names::kAP));
  EXPECT_EQ(with_missing_appearances(doc, {}), std::nullopt);
}

// From the annotation lists a page walk took, lists held in the page or
// in an object of their own: the same copy as the pass over every page.
TEST(FillSignAndAppearances, MissingAppearancesFromThePageWalk) {
  const char* highlight = "<< /Subtype /Highlight /Rect [0 0 9 9] /QuadPoints [0 9 9 9 0 0 9 0] /C [1 1 0] >>";
  const cos::Document doc = document_of({{1, "<< /Type /Pages /Kids [3 0 R 4 0 R 8 0 R] >>"},
                                         {3, "<< /Type /Page /Annots [5 0 R] >>"},
                                         {4, "<< /Type /Page /Annots 7 0 R >>"},
                                         {5, highlight},
                                         {6, highlight},
                                         {7, "[6 0 R]"},
                                         {8, "<< /Type /Page >>"}});
  model::PageIndex walk;
  const std::optional<cos::Document> copy = with_missing_appearances_walked(doc, walk.annotations(doc));
  ASSERT_TRUE(copy.has_value());
  EXPECT_TRUE(test::dict_at(*copy, 5).contains_key(names::kAP));
  EXPECT_TRUE(test::dict_at(*copy, 6).contains_key(names::kAP));
  const std::optional<cos::Document> every_page = with_missing_appearances(doc);
  ASSERT_TRUE(every_page.has_value());
  for (const std::uint32_t n : {5u, 6u}) EXPECT_EQ(test::dict_at(*copy, n), test::dict_at(*every_page, n)) << n;
  EXPECT_EQ(with_missing_appearances_walked(*copy, model::PageIndex().annotations(*copy)), std::nullopt);
}

}  // namespace
}  // namespace vl::annot
