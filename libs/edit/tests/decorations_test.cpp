/*
 * Checks how page decorations are framed, appended, listed and taken off again, mostly by
 * comparing the labels of a page's Contents entries. The tests build a small numbered document,
 * append through decorate, then remove or list and read the labels back. The state to follow is
 * the Wrap pair around the page's own content: it stays while labelled content comes after it and
 * goes when none is left. Removal also checks its page list before it changes a page.
 */
#include "edit/decorations.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "edit_fixture.hpp"
#include "model/page_geometry.hpp"

namespace vl::edit {
namespace {

using test::labels;
using Labels = std::vector<std::string>;

base::ByteSpan bytes(std::string_view text) { return base::as_bytes(text); }

// A failed ASSERT ends only this helper, not the calling test, which then goes on and fails on its
// labels. The page is looked up afresh on each call, so a second append sees what the first one
// wrote.
void decorate(cos::Document& doc, std::size_t page, DecorationKind kind, bool underneath = false) {
  ASSERT_TRUE(append_decoration(doc, test::page(doc, page), kind, bytes("0 0 m\n"), underneath).ok());
}

// On failure the 0 is only a filler: the EXPECT has already failed the test, so a caller that
// expects 0 cannot pass by mistake.
std::size_t remove(cos::Document& doc, std::vector<std::uint64_t> pages, DecorationKind kind) {
  auto removed = remove_decorations(doc, pages, kind);
  EXPECT_TRUE(removed.ok());
  return removed.ok() ? *removed : 0;
}

TEST(Decorations, OperatorTexts) {
  const struct {
    std::string text;
    const char* expected;
  } cases[] = {
      {begin_decoration(DecorationKind::HeaderFooter, "Header", {1, 0, 0, 1, -10, -20}),
       "q\n/Artifact <</Type /Pagination /Subtype /Header /VLMark /HeaderFooter>> BDC\n1 0 0 1 -10 -20 cm\n"},
      {begin_decoration(DecorationKind::Watermark, "Watermark", {0, -1, 1, 0, 0.12345, 792}),
       "q\n/Artifact <</Type /Pagination /Subtype /Watermark /VLMark /Watermark>> BDC\n0 -1 1 0 0.123 792 cm\n"},
      // Components limited to 0..1; not a number draws as 0.
      {fill_color_op(1.5, -0.2, 0.25), "1 0 0.25 rg"},
      {fill_color_op(NAN, 1, 1), "0 1 1 rg"},
      // WinAnsi literal with parentheses escaped.
      {text_line_op(72, 700.5, "(a) \u20AC"), "1 0 0 1 72 700.5 Tm (\\(a\\) \x80) Tj\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(Decorations, FramingCarriesTheDisplayMatrixOfARotatedPage) {
  cos::Document doc = test::load(*testkit::pdf(testkit::document("", 1, "/Rotate 90")));
  const model::Page page = test::page(doc, 0);
  // The matrix takes display coordinates to page space. With 0 1 -1 0 612 0 the display origin
  // lands on (612, 0) and the display point (792, 0) on (612, 792).
  const content::Matrix m = model::page_matrix(page.dictionary, doc);
  // Displayed upright, the page is 792 wide: its x axis runs up the page.
  EXPECT_EQ(begin_decoration(DecorationKind::HeaderFooter, "Header", m),
            "q\n/Artifact <</Type /Pagination /Subtype /Header /VLMark /HeaderFooter>> BDC\n0 1 -1 0 612 0 cm\n");
}

TEST(RemoveDecorations, DropsTheBracketingWhenNothingLabelledFollowsIt) {
  cos::Document doc = test::numbered(1);
  decorate(doc, 0, DecorationKind::Watermark);
  ASSERT_EQ(labels(doc, 0), (Labels{"Wrap", "own", "Wrap", "Watermark"}));
  EXPECT_EQ(remove(doc, {0}, DecorationKind::Watermark), 1u);
  EXPECT_EQ(labels(doc, 0), (Labels{"own"}));
}

TEST(RemoveDecorations, KeepsTheBracketingOfOtherProgramContent) {
  cos::Document doc = test::numbered(1);
  ASSERT_TRUE(append_page_content(doc, test::page(doc, 0), "Added", bytes("0 0 m\n"), false).ok());
  decorate(doc, 0, DecorationKind::HeaderFooter);
  decorate(doc, 0, DecorationKind::Background, true);
  // The Added entry still follows the page's own content, so both Wrap entries have to stay.
  EXPECT_EQ(remove(doc, {0}, DecorationKind::HeaderFooter), 1u);
  EXPECT_EQ(labels(doc, 0), (Labels{"Background", "Wrap", "own", "Wrap", "Added"}));
  // A background underneath leaves the bracketing alone.
  EXPECT_EQ(remove(doc, {0}, DecorationKind::Background), 1u);
  EXPECT_EQ(labels(doc, 0), (Labels{"Wrap", "own", "Wrap", "Added"}));
}

TEST(RemoveDecorations, AbsentKindCountsNothingButDropsLeftoverBracketing) {
  cos::Document doc = test::numbered(2);
  ASSERT_TRUE(append_page_content(doc, test::page(doc, 0), "Added", bytes("0 0 m\n"), false).ok());
  // The added item deleted by hand: the bracketing is left with nothing
  // after it.
  const model::Page page = test::page(doc, 0);
  // This is a copy of the array, so the shortened list reaches the document only through
  // update_dictionary.
  std::vector<cos::Object> list = *page.dictionary.get_array("Contents");
  list.pop_back();
  ASSERT_TRUE(
      doc.update_dictionary(page.id.number, page.id.generation, [&](cos::Dictionary& d) { d.set("Contents", list); })
          .ok());
  // The result counts removed decorations, not changed pages: page 0 loses its two Wrap entries
  // and still adds 0.
  EXPECT_EQ(remove(doc, {0, 1}, DecorationKind::Watermark), 0u);
  EXPECT_EQ(labels(doc, 0), (Labels{"own"}));
  EXPECT_EQ(labels(doc, 1), (Labels{"own"}));
}

TEST(RemoveDecorations, RefusesAMissingPageBeforeAnyChange) {
  cos::Document doc = test::numbered(2);
  decorate(doc, 0, DecorationKind::Watermark);
  // Index 2 is one past the end, and the valid, decorated page 0 comes first in the list. Its
  // unchanged labels below show that the whole list is checked before the first removal.
  const auto removed = remove_decorations(doc, std::vector<std::uint64_t>{0, 2}, DecorationKind::Watermark);
  ASSERT_FALSE(removed.ok());
  EXPECT_EQ(removed.error().fmt(), "page 2 does not exist");
  EXPECT_EQ(labels(doc, 0), (Labels{"Wrap", "own", "Wrap", "Watermark"}));
}

TEST(DecorationKinds, InOrderOfFirstAppearanceWithoutAddingObjects) {
  cos::Document doc = test::numbered(3);
  decorate(doc, 2, DecorationKind::Watermark);
  decorate(doc, 0, DecorationKind::HeaderFooter);
  decorate(doc, 2, DecorationKind::HeaderFooter);
  const std::uint32_t next = doc.next_object_number();
  // Page order decides, not the order of the appends: page 0 gives HeaderFooter, then page 2 adds
  // Watermark, and its second HeaderFooter is not listed again.
  EXPECT_EQ(decoration_kinds(doc), (std::vector{DecorationKind::HeaderFooter, DecorationKind::Watermark}));
  EXPECT_EQ(doc.next_object_number(), next);
  EXPECT_TRUE(decoration_kinds(test::numbered(1)).empty());
}

}  // namespace
}  // namespace vl::edit
