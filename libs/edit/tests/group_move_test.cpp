// Paragraphs moved together: what is written around each text-showing
// operation, where the text lands, and the refusals that change nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "edit/text/edits.hpp"
#include "edit/text/paragraphs.hpp"
#include "text_fixture.hpp"

namespace vl::edit::text {
namespace {

std::string page_content(const cos::Document& document) { return test::joined_content(document); }

// Serialises with fixed options, so two results can be compared byte for byte.
base::ByteVec saved(const cos::Document& document) { return document.save(cos::SaveOptions::defaults())->bytes; }

// Folds success and failure into one string, so a table row can name either in the same field.
std::string outcome(const base::Status<Error>& status) { return status.ok() ? "moved" : status.error().fmt(); }

// A composite font whose codes are two bytes, "A" and "B" through its
// ToUnicode map, written in the direction the encoding names.
std::string composite_font(std::string_view encoding) {
  // The bfrange sends codes 0041 to 0042 to characters from U+0041 on, so 0041 reads as A and 0042
  // as B.
  const std::string map =
      "/CIDInit /ProcSet findresource begin begincmap 1 begincodespacerange <0000> <FFFF> endcodespacerange "
      "1 beginbfrange <0041> <0042> <0041> endbfrange endcmap";
  // Object 40 is the font, 41 its descendant and 42 its character map. DW 1000 makes each glyph
  // one em wide, since no width list is given.
  return testkit::obj(40, "<< /Type /Font /Subtype /Type0 /BaseFont /Mincho /Encoding /" + std::string(encoding) +
                              " /DescendantFonts [41 0 R] /ToUnicode 42 0 R >>") +
         testkit::obj(41,
                      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Mincho /DW 1000 "
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> >>") +
         testkit::obj(42, "<< /Length " + std::to_string(map.size()) + " >>\nstream\n" + map + "\nendstream");
}

cos::Document composite_page(std::string_view encoding) {
  // The hex string holds two codes of two bytes, 0041 and 0042. F9 has to be bound to object 40
  // here, or the content would select a font that the page does not name.
  return test::text_page(std::vector<std::string>{"BT /F9 10 Tf 72 700 Td <00410042> Tj ET"}, composite_font(encoding),
                         "", "/F9 40 0 R");
}

TEST(MoveParagraphs, WrapsEachOperationInItsDisplacement) {
  struct Case {
    const char* what;
    std::string content;
    std::vector<std::size_t> chosen;
    double dx;
    double dy;
    // A fragment looked for anywhere in the page content, so a row may leave out the operators
    // before and after the part it tests.
    std::string written;
  };
  // Ts takes the vertical part in text units. A TJ number n shifts by -n / 1000 × size × scale, so
  // 10 points at size 10 need -1000, and 5 points at 50 Tz need -1000 too. Under a text matrix of
  // 10 a move of 20 up becomes 2 Ts. The closing TJ and Ts undo the shift, so text shown later in
  // the same object stays where it was.
  const std::vector<Case> cases = {
      {"up only: two rises",
       "BT /F1 10 Tf 72 700 Td (AB) Tj ET",
       {0},
       0,
       5,
       "BT /F1 10 Tf 72 700 Td 5 Ts\n(AB) Tj\n0 Ts\n ET"},
      {"right only: two kerning steps",
       "BT /F1 10 Tf 72 700 Td (AB) Tj ET",
       {0},
       10,
       0,
       "BT /F1 10 Tf 72 700 Td [-1000] TJ\n(AB) Tj\n[1000] TJ\n ET"},
      {"the rise in force comes back",
       "BT /F1 10 Tf 2 Ts 72 700 Td (AB) Tj ET",
       {0},
       0,
       -1,
       "1 Ts\n(AB) Tj\n2 Ts\n ET"},
      {"kerning counts the horizontal scale",
       "BT /F1 10 Tf 50 Tz 72 700 Td (AB) Tj ET",
       {0},
       5,
       0,
       "[-1000] TJ\n(AB) Tj\n[1000] TJ\n ET"},
      {"the text matrix scales the move",
       "BT /F1 1 Tf 10 0 0 10 72 700 Tm (AB) Tj ET",
       {0},
       10,
       20,
       "2 Ts\n[-1000] TJ\n(AB) Tj\n[1000] TJ\n0 Ts\n ET"},
      {"single quote keeps its line move first",
       "BT /F1 10 Tf 12 TL 72 700 Td (AB) ' ET",
       {0},
       0,
       5,
       "Td T*\n5 Ts\n(AB) Tj\n0 Ts\n ET"},
      {"double quote keeps its spacing and move",
       "BT /F1 10 Tf 12 TL 72 700 Td 2 1 (AB) \" ET",
       {0},
       0,
       5,
       "Td 2 Tw\n1 Tc\nT*\n5 Ts\n(AB) Tj\n0 Ts\n ET"},
      {"a paragraph chosen twice moves once",
       "BT /F1 10 Tf 72 700 Td (AB) Tj ET",
       {0, 0},
       0,
       5,
       "Td 5 Ts\n(AB) Tj\n0 Ts\n ET"},
      {"only the chosen paragraph",
       "BT /F1 10 Tf 72 700 Td (AB) Tj ET BT /F2 10 Tf 72 600 Td (CD) Tj ET",
       {1},
       0,
       5,
       "BT /F1 10 Tf 72 700 Td (AB) Tj ET BT /F2 10 Tf 72 600 Td 5 Ts\n(CD) Tj\n0 Ts\n ET"},
      {"a line of its own after a byte that does not end one",
       "BT /F1 10 Tf 72 700 Td(AB) Tj ET",
       {0},
       0,
       5,
       "Td\n5 Ts\n(AB) Tj"},
      {"a TJ is kept whole",
       "BT /F1 10 Tf 72 700 Td [(A) -100 (B)] TJ ET",
       {0},
       0,
       5,
       "5 Ts\n[(A) -100 (B)] TJ\n0 Ts\n ET"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets its own document, so no move builds on an earlier one.
    cos::Document document = test::text_page(c.content);
    ASSERT_EQ(outcome(move_paragraphs(document, 0, c.chosen, c.dx, c.dy)), "moved");
    const std::string content = page_content(document);
    EXPECT_NE(content.find(c.written), std::string::npos) << content;
  }
}

// Every line of the chosen paragraphs lands by exactly the move, whatever
// matrix it is drawn under; the others stay.
TEST(MoveParagraphs, LinesLandByTheMove) {
  // Page units differ from text units in both chosen paragraphs. Under the 0.5 by 2 cm, 12.5
  // across is 25 text units and -7.25 is a rise of -3.625. In the text turned a quarter, the
  // baseline runs up the page, so 12.5 across becomes a rise of -12.5 and -7.25 runs back along
  // the baseline.
  const std::string content =
      "q 0.5 0 0 2 10 20 cm BT /F1 10 Tf 1 0 0 1 100 300 Tm (AB) Tj 0 -12 Td (CD) Tj ET Q "
      "BT /F2 10 Tf 0 1 -1 0 300 300 Tm (EF) Tj ET BT /F1 10 Tf 72 100 Td (GH) Tj ET";
  cos::Document document = test::text_page(content);
  const std::vector<TextLine> before = *find_lines(document, 0);
  const std::vector<Paragraph> paragraphs = *page_paragraphs(document, 0);
  ASSERT_EQ(paragraphs.size(), 3u);
  ASSERT_EQ(outcome(move_paragraphs(document, 0, {0, 1}, 12.5, -7.25)), "moved");
  const std::vector<TextLine> after = *find_lines(document, 0);
  // The loop pairs lines by index, so the count has to match before any box is compared.
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    SCOPED_TRACE(before[i].text);
    // AB and CD form one paragraph and EF the second; GH is the third and is not chosen.
    const bool moved = before[i].text != "GH";
    EXPECT_EQ(after[i].text, before[i].text);
    EXPECT_NEAR(after[i].box.x0, before[i].box.x0 + (moved ? 12.5 : 0), 1e-9);
    EXPECT_NEAR(after[i].box.y0, before[i].box.y0 + (moved ? -7.25 : 0), 1e-9);
    EXPECT_NEAR(after[i].box.x1, before[i].box.x1 + (moved ? 12.5 : 0), 1e-9);
    EXPECT_NEAR(after[i].box.y1, before[i].box.y1 + (moved ? -7.25 : 0), 1e-9);
  }
}

TEST(MoveParagraphs, RefusalsChangeNothing) {
  std::string nested;
  // One level more than the 1024 that the last row names as the limit.
  for (int i = 0; i < 1025; ++i) nested += "q ";
  struct Case {
    const char* what;
    cos::Document document;
    std::size_t page;
    std::vector<std::size_t> chosen;
    double dx;
    std::string outcome;
  };
  const auto page = [](const std::string& content) { return test::text_page(content); };
  std::vector<Case> cases;
  // An empty choice is a success that leaves the document as it was, not an error.
  cases.push_back({"nothing chosen", page("BT /F1 10 Tf 72 700 Td (AB) Tj ET"), 0, {}, 5, "moved"});
  cases.push_back({"no such page", page("BT /F1 10 Tf 72 700 Td (AB) Tj ET"), 1, {0}, 5, "page 1 does not exist"});
  // Index 0 is valid and index 1 is not. The whole call is refused, so paragraph 0 must not have
  // moved either.
  cases.push_back({"a paragraph past the list",
                   page("BT /F1 10 Tf 72 700 Td (AB) Tj ET"),
                   0,
                   {0, 1},
                   5,
                   "a selected paragraph no longer exists"});
  // Render mode 7 paints nothing and adds the glyphs to the clipping path.
  cases.push_back({"text as a clipping path",
                   page("BT /F1 10 Tf 7 Tr 72 700 Td (AB) Tj ET"),
                   0,
                   {0},
                   5,
                   "text used as a clipping path cannot be moved in a group"});
  // The operand is a name where a number belongs. The mode is then unknown, and the move is
  // refused with the clipping message.
  cases.push_back({"an unreadable render mode",
                   page("BT /F1 10 Tf /X Tr 72 700 Td (AB) Tj ET"),
                   0,
                   {0},
                   5,
                   "text used as a clipping path cannot be moved in a group"});
  // The kerning is found by dividing by the horizontal scale, so a scale of 0 has no answer.
  cases.push_back({"no horizontal advance",
                   page("BT /F1 10 Tf 0 Tz 72 700 Td (AB) Tj ET"),
                   0,
                   {0},
                   5,
                   "a selected paragraph has no horizontal advance"});
  // At size 10 the kerning would be 1e11 / 10 × 1000 = 1e13, past the bound of 1e12.
  cases.push_back({"a kerning past 1e12",
                   page("BT /F1 10 Tf 72 700 Td (AB) Tj ET"),
                   0,
                   {0},
                   1e11,
                   "the paragraph move is too large"});
  // NaN compares false with every bound, so it needs a row of its own beside the large value.
  cases.push_back({"not a number",
                   page("BT /F1 10 Tf 72 700 Td (AB) Tj ET"),
                   0,
                   {0},
                   std::numeric_limits<double>::quiet_NaN(),
                   "the paragraph move is too large"});
  // The same page as in HorizontalCompositeTextMoves but for its encoding, so the writing
  // direction alone decides between refusal and move.
  cases.push_back(
      {"vertical writing", composite_page("Identity-V"), 0, {0}, 5, "vertical text cannot be moved in a group"});
  cases.push_back({"nested past 1024",
                   page(nested + "BT /F1 10 Tf 72 700 Td (AB) Tj ET"),
                   0,
                   {0},
                   5,
                   "the page graphics state is nested too deeply"});
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    const base::ByteVec before = saved(c.document);
    EXPECT_EQ(outcome(move_paragraphs(c.document, c.page, c.chosen, c.dx, 0)), c.outcome);
    // Comparing whole saved files also catches a changed object that the page content would not
    // show.
    EXPECT_EQ(saved(c.document), before);
  }
}

TEST(MoveParagraphs, HorizontalCompositeTextMoves) {
  cos::Document document = composite_page("Identity-H");
  const std::vector<TextLine> before = *find_lines(document, 0);
  ASSERT_EQ(before.size(), 1u);
  // Both directions at once on two-byte codes: the kerning and the rise must leave the string's
  // codes readable, as the second listing finds the line again.
  ASSERT_EQ(outcome(move_paragraphs(document, 0, {0}, 3, 4)), "moved");
  const std::vector<TextLine> after = *find_lines(document, 0);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_NEAR(after[0].box.x0, before[0].box.x0 + 3, 1e-9);
  EXPECT_NEAR(after[0].box.y0, before[0].box.y0 + 4, 1e-9);
}

}  // namespace
}  // namespace vl::edit::text
