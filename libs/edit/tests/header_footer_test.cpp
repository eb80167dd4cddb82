/*
 * Checks the running text put at the top and bottom of pages, from single tokens up to whole saved
 * files. The first tests call token expansion and the Bates start lookup directly. The next ones
 * fill the text slots of an options value, apply it to small generated documents and read the
 * drawn lines back from the page content. The date is passed in, so no result depends on the
 * clock. The corpus tests save real files and let outside PDF tools judge position, text and
 * validity; they skip when the corpus or the tools are absent.
 */
#include "edit/header_footer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "content/number_text.hpp"
#include "edit/decorations.hpp"
#include "edit/watermark.hpp"
#include "edit_fixture.hpp"
#include "fonts/standard_text.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::edit {
namespace {

using test::labels;
using Labels = std::vector<std::string>;

// Month and day both have one digit and differ, so padded and unpadded forms, and month-first and
// day-first forms, give different text.
constexpr Date kMarch5{2024, 3, 5};

// The Bates number comes from the argument and not from the token's start field: the field 998
// with the argument 1000 prints AB-1000-X. A digit count that cannot be read falls back to six, 0
// counts as 1 and 40 as 15. An affix without # goes before the number, as in P000007.
TEST(ExpandTokens, EveryToken) {
  const struct {
    const char* text;
    std::uint32_t page;
    std::uint64_t bates;
    Date date;
    const char* expected;
  } cases[] = {
      {"<<1>>|<<n>>|<<1 of n>>|<<1/n>>", 3, 1, kMarch5, "3|10|3 of 10|3/10"},
      {"<<Page 1>>, <<Page 1 of n>>", 4, 1, kMarch5, "Page 4, Page 4 of 10"},
      {"<<m/d>> <<m/d/yy>> <<m/d/yyyy>>", 1, 1, kMarch5, "3/5 3/5/24 3/5/2024"},
      {"<<mm/dd/yy>> <<mm/dd/yyyy>>", 1, 1, kMarch5, "03/05/24 03/05/2024"},
      {"<<d/m/yy>> <<d/m/yyyy>> <<dd/mm/yyyy>>", 1, 1, kMarch5, "5/3/24 5/3/2024 05/03/2024"},
      {"<<yyyy-mm-dd>> <<mmmm d, yyyy>>", 1, 1, kMarch5, "2024-03-05 March 5, 2024"},
      {"<<d/m/yy>>", 1, 1, {2007, 1, 2}, "2/1/07"},
      // yy is the Euclidean remainder.
      {"<<m/d/yy>>", 1, 1, {-1, 1, 2}, "1/2/99"},
      // The month name takes the month limited to 1..12.
      {"<<mmmm d, yyyy>>", 1, 1, {2024, 0, 9}, "January 9, 2024"},
      {"<<mmmm d, yyyy>>", 1, 1, {2024, 13, 9}, "December 9, 2024"},
      // Bates: six digits by default, padding never cuts, digits 1..15.
      {"<<Bates Number>>", 1, 2, kMarch5, "000002"},
      {"<<Bates Number#3#998#AB-#-X>>", 1, 998, kMarch5, "AB-998-X"},
      {"<<Bates Number#3#998#AB-#-X>>", 1, 1000, kMarch5, "AB-1000-X"},
      {"<<Bates Number#0>>", 1, 7, kMarch5, "7"},
      {"<<Bates Number#40>>", 1, 7, kMarch5, "000000000000007"},
      {"<<Bates Number#x#1#P>>", 1, 7, kMarch5, "P000007"},
      // Unknown tokens and an unclosed "<<" stay; expansions are not
      // scanned again.
      {"<<Total>> and <<1", 2, 1, kMarch5, "<<Total>> and <<1"},
      {"<<<<1>>>>", 2, 1, kMarch5, "<<<<1>>>>"},
  };
  // The page count is 10 in every row, which is what <<n>> prints.
  for (const auto& c : cases) EXPECT_EQ(expand_tokens(c.text, c.page, 10, c.bates, c.date), c.expected) << c.text;
}

// No value means that there is no closed Bates token. A token whose start field is absent or
// unreadable starts at 1, and the field may use the full 64 bits. With two tokens the first one
// decides, so 998 wins over 5.
TEST(BatesStart, FirstBatesTokensStartField) {
  EXPECT_EQ(bates_start("no token"), std::nullopt);
  EXPECT_EQ(bates_start("<<Bates Number"), std::nullopt);
  EXPECT_EQ(bates_start("<<Bates Number>>"), 1u);
  EXPECT_EQ(bates_start("x <<Bates Number#3#998#AB-#-X>> <<Bates Number#3#5>>"), 998u);
  EXPECT_EQ(bates_start("<<Bates Number#3#abc>>"), 1u);
  EXPECT_EQ(bates_start("<<Bates Number#3#18446744073709551615>>"), 18446744073709551615u);
}

HeaderFooterOptions footer(std::string text) {
  HeaderFooterOptions o;
  // Slot 4 is drawn centred on the bottom margin and slot 0 at the left under the top margin, as
  // LinePlacement shows.
  o.texts[4] = std::move(text);
  return o;
}

// The text lines of the page's header decoration, in order.
std::vector<std::string> shown_lines(const cos::Document& doc, std::size_t page) {
  std::vector<std::string> out;
  std::istringstream in(test::last_content(doc, page));
  for (std::string line; std::getline(in, line);) {
    const std::size_t open = line.find(" Tm (");
    // Skips the five characters of the marker and drops the last four, which end the string and
    // show it. What remains is the string as written in the content, with no escapes undone.
    if (open != std::string::npos) out.push_back(line.substr(open + 5, line.size() - open - 5 - 4));
  }
  return out;
}

// Page indices start at 0, so 2, 3 and 4 are the third to fifth pages. <<1>> counts within the
// selection and <<n>> counts the document: index 4 is the third one chosen and reads 3 of 10.
TEST(HeaderFooter, PageNumbersCountTheSelection) {
  cos::Document doc = test::numbered(10);
  ASSERT_TRUE(
      add_header_footer(doc, std::vector<std::uint64_t>{2, 3, 4}, footer("Page <<1>> of <<n>>"), false, kMarch5).ok());
  EXPECT_EQ(shown_lines(doc, 2), (std::vector<std::string>{"Page 1 of 10"}));
  EXPECT_EQ(shown_lines(doc, 4), (std::vector<std::string>{"Page 3 of 10"}));
  // A page outside the selection keeps its own content alone, without even the wrapping.
  EXPECT_EQ(labels(doc, 0), (Labels{"own"}));
  // The page's own content stands between two wrapping parts and the decoration comes last, so it
  // is drawn on top.
  EXPECT_EQ(labels(doc, 3), (Labels{"Wrap", "own", "Wrap", "HeaderFooter"}));
}

// Both slots print the same number on a page. Slot 5 names no start and takes 998 from the token
// in slot 0. The count grows by one per page, and the third page reaches 1000, which three digits
// do not cut.
TEST(HeaderFooter, BatesNumbersPadWithoutCutting) {
  cos::Document doc = test::numbered(3);
  HeaderFooterOptions o;
  o.texts[0] = "<<Bates Number#3#998#AB-#-X>>";
  o.texts[5] = "<<Bates Number>>";
  ASSERT_TRUE(add_header_footer(doc, test::all_pages(doc), o, false, kMarch5).ok());
  EXPECT_EQ(shown_lines(doc, 0), (std::vector<std::string>{"AB-998-X", "000998"}));
  EXPECT_EQ(shown_lines(doc, 1), (std::vector<std::string>{"AB-999-X", "000999"}));
  EXPECT_EQ(shown_lines(doc, 2), (std::vector<std::string>{"AB-1000-X", "001000"}));
}

// On a page of 612 by 792 the first header baseline is 792 - 36 - 8 = 748 and the second 736. The
// footer lines sit at 48 and 36, so a footer grows upwards. CR LF counts as one line break. The
// underline of the first line starts at 746.5, 1.5 below its baseline.
TEST(HeaderFooter, LinePlacement) {
  cos::Document doc = test::numbered(1);
  HeaderFooterOptions o;
  o.font_size = 10;
  o.texts[0] = "a\nb";
  o.texts[4] = "c\r\nd";
  o.underline = true;
  ASSERT_TRUE(add_header_footer(doc, std::vector<std::uint64_t>{0}, o, false, kMarch5).ok());
  const std::string content = test::last_content(doc, 0);
  // Centring uses each line's own width, so c and d start at different x.
  const double wc = fonts::standard_text_width("c", 10);
  // Header lines 0.8 × size below the top margin, then 1.2 × size apart;
  // a footer's last line on the bottom margin.
  for (const std::string& expected :
       {text_line_op(72, 792 - 36 - 8, "a"), text_line_op(72, 792 - 36 - 8 - 12, "b"),
        text_line_op((612 - wc) / 2, 36 + 12, "c"),
        text_line_op((612 - fonts::standard_text_width("d", 10)) / 2, 36, "d"),
        std::string("72 746.5 ") + content::format_number(fonts::standard_text_width("a", 10)) + " 0.6 re f\n"}) {
    EXPECT_NE(content.find(expected), std::string::npos) << expected << "\nin\n" << content;
  }
  // The artifact mark keeps the text apart from the page's real content, and its VLMark entry
  // names the kind of decoration. The cm is the identity on this page.
  EXPECT_TRUE(content.starts_with(
      "q\n/Artifact <</Type /Pagination /Subtype /Header /VLMark /HeaderFooter>> BDC\n1 0 0 1 0 0 cm\nBT\n/VLHelv 10 "
      "Tf\n0 0 0 rg\n"));
  // The underlines come after the text, and the marked content closes inside the saved graphics
  // state.
  EXPECT_TRUE(content.ends_with("re f\nEMC\nQ\n"));
}

TEST(HeaderFooter, RefusalsChangeNothing) {
  // Starts from a footer that would be accepted and changes one thing, so a refusal can only come
  // from that change.
  const auto with = [](auto change) {
    HeaderFooterOptions o = footer("<<1>>");
    change(o);
    return o;
  };
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    HeaderFooterOptions options;
    std::size_t pages;
    std::string message;
  } cases[] = {
      {footer(" \t\n"), 1, "type the header or footer text first"},
      {footer("\u03A9"), 1, undrawable_char_error(U'\u03A9').fmt()},
      {with([](auto& o) { o.font_size = 200.5; }), 1, "invalid font size or margins"},
      {with([](auto& o) { o.font_size = 0; }), 1, "invalid font size or margins"},
      {with([](auto& o) { o.font_size = NAN; }), 1, "invalid font size or margins"},
      {with([](auto& o) { o.margins[2] = -1; }), 1, "invalid font size or margins"},
      {with([](auto& o) { o.margins[0] = kInf; }), 1, "invalid font size or margins"},
      {with([](auto& o) { o.start_number = 4294967295u; }), 2,
       "the header start number 4294967295 leaves no room for 2 pages (page numbers stop at 4294967295)"},
      // The last page's Bates number would wrap past 64 bits.
      {with([](auto& o) { o.texts[0] = "<<Bates Number#6#18446744073709551615>>"; }), 2,
       "the Bates start number 18446744073709551615 leaves no room for 2 pages"},
  };
  for (const auto& c : cases) {
    cos::Document doc = test::numbered(2);
    std::vector<std::uint64_t> pages = test::all_pages(doc);
    // Selects the first one or two of the two pages. The overflow rows need two, since their start
    // number still fits the first page and only the second would pass the limit.
    pages.resize(c.pages);
    // Replacing is switched on, so a refusal must also come before any removal of an old header.
    const Status status = add_header_footer(doc, pages, c.options, true, kMarch5);
    ASSERT_FALSE(status.ok()) << c.message;
    EXPECT_EQ(status.error().fmt(), c.message);
    EXPECT_FALSE(doc.has_changes()) << c.message;
  }
  cos::Document doc = test::numbered(1);
  EXPECT_EQ(add_header_footer(doc, std::vector<std::uint64_t>{1}, footer("x"), false, kMarch5).error(),
            Error::no_such_page(1));
}

// The accepting side of the limits: size 200 passes where 200.5 is refused, and the largest start
// numbers pass when a single page uses them. Zero margins are allowed.
TEST(HeaderFooter, BoundariesThatPass) {
  const struct {
    double size;
    std::uint32_t start;
    std::uint64_t bates;
  } cases[] = {{200, 1, 1}, {0.01, 4294967295u, 1}, {8, 1, 18446744073709551615u}};
  for (const auto& c : cases) {
    cos::Document doc = test::numbered(1);
    // One digit means no padding, so the expected text is the plain decimal number.
    HeaderFooterOptions o = footer("<<1>> <<Bates Number#1#" + std::to_string(c.bates) + ">>");
    o.font_size = c.size;
    o.start_number = c.start;
    o.margins = {0, 0, 0, 0};
    ASSERT_TRUE(add_header_footer(doc, std::vector<std::uint64_t>{0}, o, false, kMarch5).ok());
    EXPECT_EQ(shown_lines(doc, 0), (std::vector<std::string>{std::to_string(c.start) + " " + std::to_string(c.bates)}));
  }
}

TEST(HeaderFooter, ReplaceSwapsTheOldOne) {
  cos::Document doc = test::numbered(1);
  ASSERT_TRUE(add_header_footer(doc, std::vector<std::uint64_t>{0}, footer("old"), false, kMarch5).ok());
  ASSERT_TRUE(add_header_footer(doc, std::vector<std::uint64_t>{0}, footer("new"), true, kMarch5).ok());
  // The same four parts as after a single run: the second run neither wraps the page again nor
  // leaves the old text behind.
  EXPECT_EQ(labels(doc, 0), (Labels{"Wrap", "own", "Wrap", "HeaderFooter"}));
  EXPECT_EQ(shown_lines(doc, 0), (std::vector<std::string>{"new"}));
}

// pdftotext's word boxes: "xMin yMin word" per word of every page.
std::vector<std::pair<double, double>> word_corners(const std::filesystem::path& pdf, std::string_view word) {
  // The boxes are measured from the top left corner, and the crop box option makes the visible
  // area the reference.
  const auto run = testkit::run_tool({"pdftotext", "-cropbox", "-bbox", pdf.string(), "-"});
  std::vector<std::pair<double, double>> out;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) {
    // The brackets belong to the tags around the word, so a longer word that contains it does not
    // match.
    if (line.find(">" + std::string(word) + "<") == std::string::npos) continue;
    double x = 0;
    double y = 0;
    if (std::sscanf(line.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\"", &x, &y) == 2) out.emplace_back(x, y);
  }
  return out;
}

TEST(HeaderFooterCorpus, HeadersSitAtTheMarginsOfEveryRotatedAndCroppedPage) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("pdftotext") || !testkit::tool_available("qpdf")) GTEST_SKIP() << "no peer tools";
  cos::Document doc = test::load(testkit::read_file(testkit::corpus_dir() / "qpdf__boxes.pdf"));
  HeaderFooterOptions o;
  // An invented word, not expected in the pages' own text, so each match is one header.
  o.texts[0] = "Zqxhead";
  ASSERT_TRUE(add_header_footer(doc, test::all_pages(doc), o, false, kMarch5).ok());
  WatermarkOptions mark;
  mark.text = "Kjw";
  ASSERT_TRUE(add_watermark(doc, test::all_pages(doc), mark, false).ok());
  testkit::ScratchDir dir;
  const auto path = test::save(doc, dir, "boxes.pdf");
  EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", path.string()}).ok());
  // Nothing the peers complain of.
  const testkit::ProcessResult drawn =
      testkit::run_tool({"pdftoppm", "-r", "20", path.string(), (dir.path() / "page").string()});
  EXPECT_EQ(drawn.err.find("Syntax Error"), std::string::npos) << drawn.err;
  if (testkit::tool_available("mutool")) {
    const testkit::ProcessResult text =
        testkit::run_tool({"mutool", "draw", "-q", "-F", "stext", "-o", "-", path.string()});
    EXPECT_EQ(text.err.find("error"), std::string::npos) << text.err;
    // The watermark's line runs at 45 degrees on every page as displayed.
    std::size_t marks = 0;
    for (std::size_t at = text.out.find("<line "); at != std::string::npos; at = text.out.find("<line ", at + 1)) {
      const std::string line = text.out.substr(at, text.out.find("</line>", at) - at);
      // The structured text lists each character as an element of its own, so the watermark is
      // known by its letters and not by a search for the whole word.
      if (line.find("c=\"K\"") == std::string::npos || line.find("c=\"j\"") == std::string::npos) continue;
      ++marks;
      std::istringstream dir_text(line.substr(line.find("dir=\"") + 5));
      double dx = 0, dy = 0;
      dir_text >> dx >> dy;
      // A unit vector at 45 degrees has both parts at the square root of 0.5, about 0.707. The
      // signs are ignored, so any of the four diagonals passes.
      EXPECT_NEAR(std::fabs(dx), std::sqrt(0.5), 0.01) << line.substr(0, 120);
      EXPECT_NEAR(std::fabs(dy), std::sqrt(0.5), 0.01) << line.substr(0, 120);
    }
    // One watermark for each of the eight pages. Without this count the loop would also pass if it
    // found none.
    EXPECT_EQ(marks, 8u);
  }
  const auto corners = word_corners(path, "Zqxhead");
  ASSERT_EQ(corners.size(), 8u);
  for (const auto& [x, y] : corners) {
    EXPECT_NEAR(x, 72, 0.5);
    // The word box's top: the baseline 0.8 × 8 below the top margin, less
    // the font's ascent as pdftotext measures it.
    EXPECT_NEAR(y, 36, 1.5);
  }
}

TEST(HeaderFooterCorpus, PageNumbersAndBatesNumbersOfALongBook) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("pdftotext") || !testkit::tool_available("qpdf")) GTEST_SKIP() << "no peer tools";
  cos::Document doc = test::load(testkit::read_file(testkit::corpus_dir() / "pdfjs__freeculture.pdf"));
  const std::vector<std::uint64_t> pages = test::all_pages(doc);
  ASSERT_EQ(pages.size(), 352u);
  HeaderFooterOptions o;
  o.texts[4] = "Page <<1>> of <<n>>";
  o.texts[5] = "<<Bates Number#6#41#FC-#>>";
  ASSERT_TRUE(add_header_footer(doc, pages, o, false, kMarch5).ok());
  testkit::ScratchDir dir;
  const auto path = test::save(doc, dir, "freeculture.pdf");
  EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", path.string()}).ok());
  // The first page, one in the middle and the last, counted from 1 as pdftotext does.
  for (const std::size_t page : {std::size_t{1}, std::size_t{200}, std::size_t{352}}) {
    const std::string number = std::to_string(page);
    const auto text = testkit::run_tool({"pdftotext", "-f", number, "-l", number, path.string(), "-"});
    // The start is 41 on page 1, so page 200 has 240 and prints FC-000240. The largest value is
    // 392, so the padding length stays positive.
    std::string bates = std::to_string(40 + page);
    bates.insert(0, 6 - bates.size(), '0');
    EXPECT_NE(text.out.find("Page " + number + " of 352"), std::string::npos) << page;
    EXPECT_NE(text.out.find("FC-" + bates), std::string::npos) << page;
  }
}

}  // namespace
}  // namespace vl::edit
