/*
 * Checks the functions that add labelled content streams to a page and put the fonts and
 * transparency states those streams use into its resources. The tests build a small document in
 * memory, change it, then read it back through fixture helpers that list the page's streams by
 * label, with "own" standing for a stream of the page itself. The rest covers the checks on
 * characters and page indices and the exact wording of their errors.
 */
#include "edit/program_content.hpp"

#include <gtest/gtest.h>

#include "edit_fixture.hpp"
#include "testkit/damaged_pdfs.hpp"

namespace vl::edit {
namespace {

using test::labels;

base::ByteSpan bytes(std::string_view text) { return base::as_bytes(text); }

// The pair of q and Q streams restores the graphics state after the page's own content, so a
// matrix or colour it leaves behind does not reach what is added later. The second append must
// find the pair already there: another one would show up as extra "Wrap" labels.
TEST(AppendPageContent, BracketsThePagesOwnContentOnce) {
  cos::Document doc = test::numbered(1);
  ASSERT_TRUE(append_page_content(doc, test::page(doc, 0), "R", bytes("0 0 m\n"), false).ok());
  EXPECT_EQ(labels(doc, 0), (std::vector<std::string>{"Wrap", "own", "Wrap", "R"}));
  // The last argument is the position in Contents: 0 is the opening bracket, 1 the page's own
  // stream, 2 the closing bracket and 3 the added piece.
  EXPECT_EQ(test::content_text(doc, 0, 0), "q %Vellarin\n");
  EXPECT_EQ(test::content_text(doc, 0, 2), "Q %Vellarin\n");
  EXPECT_EQ(test::content_text(doc, 0, 3), "0 0 m\n");

  ASSERT_TRUE(append_page_content(doc, test::page(doc, 0), "R2", bytes("1 1 m\n"), false).ok());
  EXPECT_EQ(labels(doc, 0), (std::vector<std::string>{"Wrap", "own", "Wrap", "R", "R2"}));
  // Content put underneath stays in front of the bracketing.
  ASSERT_TRUE(append_page_content(doc, test::page(doc, 0), "B", bytes("2 2 m\n"), true).ok());
  EXPECT_EQ(labels(doc, 0), (std::vector<std::string>{"B", "Wrap", "own", "Wrap", "R", "R2"}));
}

TEST(AppendPageContent, BracketStreamsHoldOnlyTheirLabel) {
  cos::Document doc = test::numbered(1);
  ASSERT_TRUE(append_page_content(doc, test::page(doc, 0), "R", bytes("0 0 m\n"), false).ok());
  const auto object = doc.object(test::page(doc, 0).id.number);
  const cos::Object& open = object->as_dict()->get_array("Contents")->front();
  const cos::Stream* stream = doc.object(open.as_reference()->number)->as_stream();
  ASSERT_NE(stream, nullptr);
  // One entry means the mark alone: the dictionary in memory has no Length either.
  ASSERT_EQ(stream->dict.len(), 1u);
  EXPECT_TRUE(stream->dict.get("VLMark")->is_name("Wrap"));
}

TEST(AppendPageContent, PagesWithoutOwnContentAreNotBracketed) {
  // No Contents at all, and a page that holds only labelled content.
  cos::Document doc = test::load(*testkit::pdf(testkit::document("")));
  ASSERT_TRUE(append_page_content(doc, test::page(doc, 0), "Background", bytes("0 0 m\n"), true).ok());
  EXPECT_EQ(labels(doc, 0), (std::vector<std::string>{"Background"}));
  // The page now has a stream, but a labelled one, so there is still nothing to bracket and no
  // "Wrap" appears.
  ASSERT_TRUE(append_page_content(doc, test::page(doc, 0), "R", bytes("0 0 m\n"), false).ok());
  EXPECT_EQ(labels(doc, 0), (std::vector<std::string>{"Background", "R"}));
}

// Contents may be a reference to an array that other pages share, so adding to that array in place
// could change them too. The page gets an array of its own instead, and the entry of the old one,
// object 5, is carried over as "own".
TEST(AppendPageContent, ArrayObjectIsReplacedByADirectArray) {
  const std::string objects =
      testkit::obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
      testkit::obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
      testkit::obj(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>") +
      testkit::obj(4, "[5 0 R]") + testkit::obj(5, "<< /Length 0 >>\nstream\n\nendstream");
  cos::Document doc = test::load(*testkit::pdf(objects));
  ASSERT_TRUE(append_page_content(doc, test::page(doc, 0), "R", bytes("0 0 m\n"), false).ok());
  const auto page = doc.object(3);
  EXPECT_NE(page->as_dict()->get_array("Contents"), nullptr);
  EXPECT_EQ(labels(doc, 0), (std::vector<std::string>{"Wrap", "own", "Wrap", "R"}));
  EXPECT_NE(doc.object(4)->as_array(), nullptr) << "the old array object stays as it was";
}

TEST(AddTextResources, FontsNamedByTheContentAndTransparencyStates) {
  const struct {
    double opacity;
    const char* state;
  } cases[] = {
      {0.5, "VLGS50"},
      {0.494, "VLGS49"},  // the state keeps the unrounded opacity
      {0.999, "VLGS100"},
      {0.005, "VLGS1"},  // halves round away from zero
  };
  for (const auto& c : cases) {
    cos::Document doc = test::numbered(1);
    // The content is only searched for font names here, not parsed or added, so a fragment that
    // ends in the middle of an operation will do.
    ASSERT_TRUE(add_text_resources(doc, test::page(doc, 0), true, c.opacity, bytes("/VLCour 9 Tf /VLTimesX")).ok());
    const model::Page page = test::page(doc, 0);
    const cos::Dictionary& resources = *page.dictionary.get_dict("Resources");
    const cos::Dictionary& fonts = *resources.get_dict("Font");
    EXPECT_NE(fonts.get("F1"), nullptr) << "the page's own fonts stay";
    // The content does not name VLHelv, yet it is added as well.
    EXPECT_NE(fonts.get("VLHelv"), nullptr);
    EXPECT_NE(fonts.get("VLCour"), nullptr);
    // A plain byte search: "/VLTimesX" names VLTimes too.
    EXPECT_NE(fonts.get("VLTimes"), nullptr);
    EXPECT_TRUE(fonts.get_dict("VLCour")->get("BaseFont")->is_name("Courier"));
    const cos::Dictionary* state = resources.get_dict("ExtGState")->get_dict(c.state);
    ASSERT_NE(state, nullptr) << c.state;
    // CA applies to strokes and ca to fills, so both must carry the opacity for text to look the
    // same either way.
    EXPECT_EQ(state->get_f64("CA"), c.opacity);
    EXPECT_EQ(state->get_f64("ca"), c.opacity);
  }
}

TEST(AddTextResources, HelveticaAloneWithoutContent) {
  cos::Document doc = test::numbered(1);
  ASSERT_TRUE(add_text_resources(doc, test::page(doc, 0), false, 0, std::nullopt).ok());
  const model::Page page = test::page(doc, 0);
  const cos::Dictionary& resources = *page.dictionary.get_dict("Resources");
  // Two fonts are the page's own F1 and a single added one. With the flag false the opacity of 0
  // is ignored and no ExtGState dictionary is created.
  EXPECT_EQ(resources.get_dict("Font")->len(), 2u);
  EXPECT_EQ(resources.get("ExtGState"), nullptr);
}

// The code point is written with at least four hex digits, so U+03A9 keeps its leading zero while
// U+1F600 takes five.
TEST(ProgramContentMessages, ByteForByte) {
  const struct {
    Error error;
    const char* text;
  } cases[] = {
      {undrawable_char_error(U'\u03A9'),
       "the standard fonts can't draw \"\u03A9\" (U+03A9); only Western European characters can be added as text for "
       "now"},
      {undrawable_char_error(U'\U0001F600'),
       "the standard fonts can't draw \"\U0001F600\" (U+1F600); only Western European characters can be added as "
       "text for now"},
      {Error::no_such_page(3), "page 3 does not exist"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error.fmt(), c.text);
}

TEST(CheckDrawable, EuroAndTabPassLineBreaksAside) {
  EXPECT_TRUE(check_drawable("\u20AC 5\tx\r\ny").ok());
  // The line feed before the omega is passed over, so the error names the omega.
  const Status omega = check_drawable("ab\n\u03A9");
  ASSERT_FALSE(omega.ok());
  EXPECT_EQ(omega.error(), undrawable_char_error(U'\u03A9'));
}

// Indices count from 0, so with 4 pages the valid ones are 0 to 3. Of 0, 4 and 7 the first bad
// one, 4, is reported. An empty list passes even for a document without pages.
TEST(CheckPages, FirstIndexPastTheEnd) {
  const std::vector<std::uint64_t> pages{0, 4, 7};
  EXPECT_TRUE(check_pages({}, 0).ok());
  EXPECT_TRUE(check_pages(std::span(pages).first(1), 1).ok());
  EXPECT_EQ(check_pages(pages, 4).error(), Error::no_such_page(4));
}

// One call does both jobs: it brackets and appends the piece, and adds the font that the piece
// names. In a document of two pages index 1 is the last, and 2 is refused.
TEST(AddWatermarkText, LabelledPieceOverThePage) {
  cos::Document doc = test::numbered(2);
  ASSERT_TRUE(add_watermark_text(doc, 1, "OCR", bytes("BT /VLTimes 3 Tf ET\n")).ok());
  EXPECT_EQ(labels(doc, 1), (std::vector<std::string>{"Wrap", "own", "Wrap", "OCR"}));
  const model::Page page = test::page(doc, 1);
  EXPECT_NE(page.dictionary.get_dict("Resources")->get_dict("Font")->get("VLTimes"), nullptr);
  EXPECT_EQ(add_watermark_text(doc, 2, "OCR", bytes("")).error(), Error::no_such_page(2));
}

// A damaged page's Contents names objects 5, 6 (missing) and 7: content
// added over or under it leaves the missing entry out, so the array holds
// streams only.
TEST(AppendPageContent, ListsOnlyTheStreamsOfADamagedPage) {
  const struct {
    bool underneath;
    std::vector<std::string> labels;
  } cases[] = {
      {false, {"Wrap", "own", "own", "Wrap", "R"}},
      {true, {"R", "own", "own"}},
  };
  // Content added on top needs the bracket, which encloses both surviving streams as one group.
  // Content put underneath runs before them and gets none.
  for (const auto& c : cases) {
    cos::Document doc = test::load(testkit::missing_content_pdf());
    EXPECT_EQ(page_content_list(doc, test::page(doc, 0)).value().size(), 2u);
    ASSERT_TRUE(append_page_content(doc, test::page(doc, 0), "R", bytes("0 0 m\n"), c.underneath).ok());
    EXPECT_EQ(labels(doc, 0), c.labels) << c.underneath;
    // The list is read again after the change, so this covers the new streams as well as the
    // page's own.
    const std::vector<cos::Object> list = page_content_list(doc, test::page(doc, 0)).value();
    for (const cos::Object& entry : list) {
      EXPECT_TRUE(cos::stream(doc, cos::Resolved<cos::Object>(entry)));
    }
  }
}

}  // namespace
}  // namespace vl::edit
