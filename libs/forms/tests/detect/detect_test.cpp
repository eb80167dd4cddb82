/*
 * Checks the two steps that turn a page into form field proposals: scan_page_graphics reads
 * content streams into boxes and rules, and detect_fields combines these with positioned words,
 * existing widgets and names already taken. The scan is driven by small PDF documents built in
 * memory, the detection by hand-written words and graphics, so a failure points to one step.
 * Rectangles are two corners, not a corner and a size, with y growing upwards. The last test
 * computes its expected count with a pairwise loop instead of a table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cos/stream.hpp"
#include "forms/detect/detect_fields.hpp"
#include "forms/detect/page_graphics.hpp"
#include "test_support.hpp"

namespace vl::forms::detect {
namespace {

using test::document_of;

// A one-page document whose page draws the given content streams.
cos::Document page_with(const std::vector<std::string>& streams) {
  // Stream objects are numbered from 10, clear of the fixed objects 1 to 3. Two streams give "[10
  // 0 R 11 0 R ", and the page dictionary supplies the closing bracket.
  std::string contents = "[";
  for (std::size_t i = 0; i < streams.size(); ++i) contents += std::to_string(10 + i) + " 0 R ";
  cos::Document doc =
      document_of({{1, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                   {2, "<< /Type /Catalog /Pages 1 0 R >>"},
                   {3, "<< /Type /Page /Parent 1 0 R /MediaBox [0 0 612 792] /Contents " + contents + "] >>"}});
  // The page already refers to these numbers, so the objects must be set under the same 10 + i
  // before the document is scanned.
  for (std::size_t i = 0; i < streams.size(); ++i) {
    doc.set_object(static_cast<std::uint32_t>(10 + i), 0,
                   cos::Object(cos::Stream::new_compressed(cos::Dictionary(), base::as_bytes(streams[i]))));
  }
  return doc;
}

TextItem word(std::string text, double x0, double y0, double x1, double y1) {
  return {std::move(text), {x0, y0, x1, y1}};
}

std::vector<std::string> names_of(const std::vector<FieldProposal>& fields) {
  std::vector<std::string> out;
  for (const FieldProposal& f : fields) out.push_back(f.name);
  return out;
}

TEST(PageGraphics, RectanglesLinesAndClearedPaths) {
  struct Case {
    const char* what;
    std::string content;
    PageGraphics expected;
  };
  // Expected values list boxes first, then rules. The filled bar is 1 point high from y 20, so its
  // rule lies at 20.5; the segment rising 0.2 is levelled to its starting y of 50, while a rise of
  // 10 yields nothing. Under cm the corner (10, 10) becomes 2 * 10 + 100 = 120, and Q brings back
  // the plain coordinates for the second box.
  const Case cases[] = {
      {"a stroked box", "10 20 100 20 re S", {{{10, 20, 110, 40}}, {}}},
      {"a negative width is normalised", "110 20 -100 20 re f", {{{10, 20, 110, 40}}, {}}},
      {"a thin filled bar is a rule at its middle", "10 20 100 1 re f", {{}, {{10, 20.5, 110, 20.5}}}},
      {"a horizontal segment", "10 50 m 200 50.2 l S", {{}, {{10, 50, 200, 50}}}},
      {"a slanted segment is no rule", "10 50 m 200 60 l S", {}},
      {"a path cleared with n paints nothing", "10 50 m 200 50 l 5 5 20 20 re n S", {}},
      {"an unpainted path at the end counts for nothing", "5 5 20 20 re", {}},
      {"cm moves and scales what follows",
       "q 2 0 0 2 100 100 cm 0 0 10 10 re f Q 0 0 10 10 re f",
       {{{100, 100, 120, 120}, {0, 0, 10, 10}}, {}}},
      {"Q without q is ignored", "Q 1 1 10 10 re f", {{{1, 1, 11, 11}}, {}}},
      {"operands that are not numbers", "(a) 1 10 10 re f 1 m 5 5 l S", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scan_page_graphics(page_with({c.content}), 0), c.expected) << c.what;
  }
}

TEST(PageGraphics, StreamsJoinedMissingPagesEmpty) {
  // A path begun in one stream is painted in the next.
  const cos::Document doc = page_with({"10 10 50 20 re", "S"});
  EXPECT_EQ(scan_page_graphics(doc, 0).boxes, std::vector<cos::Rect>({{10, 10, 60, 30}}));
  // The document has one page, so index 1 is past the end and must give an empty result.
  EXPECT_EQ(scan_page_graphics(doc, 1), PageGraphics{});
}

TEST(PageGraphics, PagesPastTheScanBoundsGiveNothing) {
  std::string many;
  // Each n ends an empty path and draws nothing, so only the operator count can keep the final box
  // from being found.
  for (int i = 0; i < 100'001; ++i) many += "n\n";
  EXPECT_EQ(scan_page_graphics(page_with({many + "1 1 10 10 re f"}), 0), PageGraphics{});
  // Each level is the two characters "q ", so substr(2) below removes exactly one of the 1025
  // levels.
  std::string deep;
  for (int i = 0; i < 1025; ++i) deep += "q ";
  EXPECT_EQ(scan_page_graphics(page_with({deep + "1 1 10 10 re f"}), 0), PageGraphics{});
  // 1024 open levels are still read.
  EXPECT_EQ(scan_page_graphics(page_with({deep.substr(2) + "1 1 10 10 re f"}), 0).boxes.size(), 1U);
}

TEST(DetectFields, CandidatesAndTheirLabels) {
  struct Case {
    const char* what;
    std::vector<TextItem> items;
    PageGraphics graphics;
    std::vector<FieldProposal> expected;
  };
  // Underscore fields take the run's height held between 14 and 22: 10 becomes 14 and 30 becomes
  // 22. A rule's field starts 1 point above it and is 16 high, so y 200 gives 201 to 217. "Far" is
  // left out because 70 points separate it from "First", against 5 between the other words. "__"
  // ends the search before "Date" but is too short to be a field itself, and with no label the
  // name falls back to Text1.
  const Case cases[] = {
      {"underscores after Name:",
       {word("Name:", 50, 700, 80, 710), word("________", 85, 700, 140, 710)},
       {},
       {{"Name", {85, 700, 140, 714}, false}}},
      {"a tall underscore run is clamped to 22",
       {word("___", 85, 700, 140, 730)},
       {},
       {{"Text1", {85, 700, 140, 722}, false}}},
      {"a square followed by I agree",
       {word("I", 115, 500, 118, 510), word("agree", 121, 500, 150, 510)},
       {{{100, 500, 110, 510}}, {}},
       {{"I agree", {100, 500, 110, 510}, true}}},
      {"a 10 by 30 rectangle is nothing", {}, {{{100, 500, 110, 530}}, {}}, {}},
      {"a box drawn twice gives one field inset by a point",
       {},
       {{{100, 400, 200, 420}, {100, 400, 200, 420}}, {}},
       {{"Text1", {101, 401, 199, 419}, false}}},
      {"a box with text inside is a printed cell",
       {word("Total", 110, 405, 150, 415)},
       {{{100, 400, 200, 420}}, {}},
       {}},
      {"a short rule is nothing, a long one a field above it",
       {},
       {{}, {{10, 300, 40, 300}, {10, 200, 210, 200}}},
       {{"Text1", {10, 201, 210, 217}, false}}},
      {"label words far apart are cut at the gap",
       {word("Far", 10, 100, 30, 110), word("First", 100, 100, 130, 110), word("name", 135, 100, 160, 110),
        word("(required):", 165, 100, 220, 110), word("____", 225, 100, 300, 110)},
       {},
       {{"First name required", {225, 100, 300, 114}, false}}},
      {"the label above when none is on the line",
       {word("Signature", 60, 640, 110, 650), word("of", 112, 640, 120, 650), word("applicant", 60, 655, 110, 665)},
       {{}, {{50, 620, 250, 620}}},
       {{"Signature of", {50, 621, 250, 637}, false}}},
      {"an underscore word stops the left label",
       {word("Date", 10, 100, 30, 110), word("__", 32, 100, 40, 110), word("_____", 45, 100, 100, 110)},
       {},
       {{"Text1", {45, 100, 100, 114}, false}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detect_fields(c.items, c.graphics, {}, {}), c.expected) << c.what;
  }
}

TEST(DetectFields, NamesStayUnique) {
  const std::vector<TextItem> runs = {word("Name", 10, 700, 40, 710), word("_____", 45, 700, 100, 710),
                                      word("Name", 10, 600, 40, 610), word("_____", 45, 600, 100, 610)};
  // The first field cannot take "Name" and gets Name2; that name then counts as taken too, so the
  // second gets Name3.
  EXPECT_EQ(names_of(detect_fields(runs, {}, {}, {"Name"})), std::vector<std::string>({"Name2", "Name3"}));
  const PageGraphics square{{{100, 500, 110, 510}}, {}};
  // Unlabelled check boxes are numbered from 1, and the first free number here is 3.
  EXPECT_EQ(names_of(detect_fields({}, square, {}, {"Check Box1", "Check Box2"})),
            std::vector<std::string>({"Check Box3"}));
}

TEST(DetectFields, ExistingWidgetsAndReadingOrder) {
  // Four fields: two on one row whose centres differ by 6 points, then two
  // lower; the square under an existing widget is dropped.
  const PageGraphics graphics{{{300, 700, 310, 710}, {100, 694, 110, 704}, {100, 500, 110, 510}, {50, 400, 60, 410}},
                              {}};
  // The row centres are 705 and 699, close enough to be ordered by x, so 100 precedes 300 although
  // its box is lower. Check boxes keep their drawn edges, so x0 identifies them; were the covered
  // square kept, a second 100 would stand before 50.
  const std::vector<FieldProposal> found = detect_fields({}, graphics, {{95, 495, 115, 515}}, {});
  std::vector<double> xs;
  for (const FieldProposal& f : found) xs.push_back(f.rect.x0);
  EXPECT_EQ(xs, std::vector<double>({100, 300, 50}));
}

TEST(DetectFields, CleanLabel) {
  // Commas, colons and brackets go, while slashes and inner hyphens stay. In the last case the cut
  // at 40 characters counts the leading blank, which is trimmed afterwards, leaving 39 digits.
  const std::pair<const char*, const char*> cases[] = {
      {"First, name, (required):", "First name required"},
      {"  Date of birth (mm/dd/yyyy)  ", "Date of birth mm/dd/yyyy"},
      {"Straße-Nr.", "Straße-Nr"},
      {"***", ""},
      // The cut comes after the collapse, leading blank included.
      {" 0123456789012345678901234567890123456789XYZ", "012345678901234567890123456789012345678"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(clean_label(in), out) << in;
}

TEST(DetectFields, ManyBoxesMatchTheOneByOneComparison) {
  // A grid of squares and boxes, each a little apart, some overlapping
  // their neighbours: the indexed search accepts exactly those that a
  // plain pairwise check accepts.
  PageGraphics graphics;
  // Squares are 10 wide at a step of 9, so neighbours in a row share 1 point; rows are 17 apart
  // and leave a gap of 7. The 60 by 15 boxes reach across several squares.
  for (int i = 0; i < 60; ++i) {
    for (int j = 0; j < 40; ++j) {
      const double x = i * 9.0;
      const double y = j * 17.0;
      graphics.boxes.push_back({x, y, x + 10, y + 10});
      if ((i + j) % 7 == 0) graphics.boxes.push_back({x, y, x + 60, y + 15});
    }
  }
  // This box is 15 high and passes the text size test, so extreme coordinates are part of the
  // comparison as well.
  graphics.boxes.push_back({-1e300, 5, 1e300, 20});
  const std::vector<FieldProposal> found = detect_fields({}, graphics, {}, {});
  std::vector<cos::Rect> accepted;
  std::size_t expected = 0;
  // Check boxes go first and share one accepted list with text boxes, so a square wins over a text
  // box that overlaps it. Swapping the passes would change the count.
  for (const bool check : {true, false}) {
    for (const cos::Rect& b : graphics.boxes) {
      const double w = b.x1 - b.x0;
      const double h = b.y1 - b.y0;
      // The sides may differ by less than a quarter: 19 by 16 gives 0.1875 and passes, 20 by 16
      // gives exactly 0.25 and does not.
      const bool is_check = w >= 5 && w <= 20 && h >= 5 && h <= 20 && std::abs(w / h - 1) < 0.25;
      const bool is_text = w >= 40 && h >= 12 && h <= 60;
      if (check ? !is_check : !is_text) continue;
      // Text boxes are compared after the 1 point inset, check boxes as drawn.
      const cos::Rect r = check ? b : cos::Rect{b.x0 + 1, b.y0 + 1, b.x1 - 1, b.y1 - 1};
      if (std::none_of(accepted.begin(), accepted.end(), [&](const cos::Rect& a) { return a.overlaps(r, 1); })) {
        accepted.push_back(r);
        ++expected;
      }
    }
  }
  EXPECT_EQ(found.size(), expected);
  // Keeps the test from passing on a grid where hardly anything is accepted.
  EXPECT_GT(expected, 50U);
}

}  // namespace
}  // namespace vl::forms::detect
