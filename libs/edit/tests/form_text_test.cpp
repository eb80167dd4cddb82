/*
 * Checks that text inside form XObjects is found as lines where the page draws the forms, and that
 * paragraphs keep page and form text apart. Each test writes a page's content and its forms as PDF
 * source, loads them through the text fixture and compares the lines found. Further cases cover
 * forms that draw themselves, the nesting depth and the limits on forms and operations for one
 * page.
 */
#include <gtest/gtest.h>

#include "edit/text/paragraphs.hpp"
#include "text_fixture.hpp"

namespace vl::edit::text {
namespace {

// The Length is taken from the content itself, so callers can pass streams of any size. The dict
// text goes in as it is, for entries such as Matrix or Resources.
std::string form(int number, std::string_view dict, std::string_view content) {
  return testkit::obj(number, "<< /Type /XObject /Subtype /Form /BBox [0 0 600 800] " + std::string(dict) +
                                  " /Length " + std::to_string(content.size()) + " >>\nstream\n" +
                                  std::string(content) + "\nendstream");
}

std::vector<std::string> texts(const cos::Document& document) {
  auto lines = find_lines_with_forms(document, 0);
  EXPECT_TRUE(lines.ok());
  std::vector<std::string> out;
  for (const TextLine& line : *lines) out.push_back(line.text);
  return out;
}

// This is five operations: BT, Tf, Td, Tj and ET. Tests below rely on that count and on Tj having
// index 3.
const std::string kText = "BT /F1 10 Tf 0 0 Td (in) Tj ET";

TEST(FindLinesWithForms, EntersFormsWhereTheyAreDrawn) {
  const cos::Document document = test::text_page(std::vector<std::string>{"q 1 0 0 1 100 200 cm /Fm Do Q"},
                                                 form(30, "/Matrix [2 0 0 2 0 0]", kText), "/XObject << /Fm 30 0 R >>");
  // The plain search does not enter forms, so it finds nothing on this page.
  EXPECT_TRUE(find_lines(document, 0)->empty());
  const std::vector<TextLine> lines = *find_lines_with_forms(document, 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "in");
  // The form's matrix, then the CTM at the Do.
  EXPECT_DOUBLE_EQ(lines[0].start.start_x, 100);
  EXPECT_DOUBLE_EQ(lines[0].start.baseline_y, 200);
  // The form's Matrix doubles the font size from 10 to 20. The text origin (0, 0) stays put under
  // it and is then moved to (100, 200) by the page's cm.
  EXPECT_DOUBLE_EQ(lines[0].size, 20);
  EXPECT_EQ(lines[0].source, 1u);
  // The index counts from 0 within the form's own stream, where Tj is the fourth operation. On the
  // page's stream it would point at something else.
  EXPECT_EQ(lines[0].operations, (std::vector<std::size_t>{3}));
}

TEST(FindLinesWithForms, WalkRules) {
  const std::string xobject = "/XObject << /Fm 30 0 R >>";
  struct Case {
    const char* what;
    std::string page;
    std::string objects;
    std::vector<std::string> lines;
  };
  // A chain of forms 30, 31, ..., each drawing the next and showing its
  // depth.
  const auto nested = [](int depth) {
    std::string out;
    for (int i = 0; i < depth; ++i) {
      const std::string next = i + 1 < depth ? "/Resources << /XObject << /Fm " + std::to_string(31 + i) +
                                                   " 0 R >> /Font << /F1 10 0 R >> >>"
                                             : "";
      // Each depth shows its number 10 units above the one before, so the texts sit on separate
      // baselines and come out as one line per form.
      out += form(30 + i, next,
                  "BT /F1 10 Tf 0 " + std::to_string(10 * i) + " Td (" + std::to_string(i + 1) + ") Tj ET /Fm Do");
    }
    return out;
  };
  const std::vector<Case> cases = {
      {"a form drawing itself is entered once",
       "/Fm Do",
       form(30, "/Resources << /XObject << /Fm 30 0 R >> /Font << /F1 10 0 R >> >>", kText + " /Fm Do"),
       {"in"}},
      {"text before and after a Do stays apart",
       "BT /F1 10 Tf 72 700 Td (a) Tj ET /Fm Do BT /F1 10 Tf 77 700 Td (b) Tj ET",
       form(30, "", "0 0 1 1 re f"),
       {"a", "b"}},
      {"a font set before the Do holds inside", "BT /F1 10 Tf ET /Fm Do", form(30, "", "BT 0 0 Td (in) Tj ET"), {"in"}},
      {"a five-number Matrix is left out", "/Fm Do", form(30, "/Matrix [2 0 0 2 0]", kText), {"in"}},
      {"an image is not entered",
       "/Fm Do",
       testkit::obj(30,
                    "<< /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray "
                    "/Length 1 >>\nstream\n\x80\nendstream"),
       {}},
  };
  for (const Case& c : cases) {
    // The cases share one EXPECT, so the trace is what tells which of them failed.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(texts(test::text_page(std::vector{c.page}, c.objects, xobject)), c.lines);
  }
  const auto depths = [](int n) {
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) out.push_back(std::to_string(i));
    return out;
  };
  // Twelve nested forms are all read. In a chain of thirteen the innermost is not entered, while
  // the lines of the outer twelve are still returned.
  EXPECT_EQ(texts(test::text_page(std::vector<std::string>{"/Fm Do"}, nested(12), xobject)), depths(12));
  EXPECT_EQ(texts(test::text_page(std::vector<std::string>{"/Fm Do"}, nested(13), xobject)), depths(12));
}

TEST(FindLinesWithForms, BoundsCountEveryForm) {
  const std::string xobject = "/XObject << /Fm 30 0 R >>";
  // Drawing one form many times in a row is not a cycle: each Do enters it again and counts
  // towards the limits.
  const auto draws = [](std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += "/Fm Do\n";
    return out;
  };
  // 4,096 forms a page are entered, the next one is not.
  EXPECT_EQ(find_lines_with_forms(test::text_page(std::vector{draws(4097)}, form(30, "", kText), xobject), 0)->size(),
            4096u);
  // A form of 60,000 operations fits the 100,000 a page once, not twice.
  std::string big = kText;
  // The five operations of kText and 59,995 path ends make exactly 60,000.
  for (int i = 0; i < 60000 - 5; ++i) big += " n";
  EXPECT_EQ(find_lines_with_forms(test::text_page(std::vector{draws(1)}, form(30, "", big), xobject), 0)->size(), 1u);
  // Two draws need 120,000 operations. Going past this limit gives no lines at all, not even those
  // of the first draw, unlike the limit on forms above.
  EXPECT_TRUE(find_lines_with_forms(test::text_page(std::vector{draws(2)}, form(30, "", big), xobject), 0)->empty());
}

TEST(ParagraphsWithForms, PageAndFormLinesNeverGroup) {
  // Both texts start at x 72 with size 10, and their baselines are 700 and 688. That is the
  // spacing of two lines of one paragraph, so only their different sources keep them apart.
  const cos::Document document =
      test::text_page(std::vector<std::string>{"BT /F1 10 Tf 72 700 Td (page) Tj ET q 1 0 0 1 72 688 cm /Fm Do Q"},
                      form(30, "", kText), "/XObject << /Fm 30 0 R >>");
  auto paragraphs = page_paragraphs_with_forms(document, 0);
  ASSERT_TRUE(paragraphs.ok());
  EXPECT_EQ(paragraphs->size(), 2u);
  EXPECT_EQ(page_paragraphs_with_forms(document, 3).error().fmt(), "page 3 does not exist");
}

}  // namespace
}  // namespace vl::edit::text
