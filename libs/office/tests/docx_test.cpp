/*
 * Checks the package that to_docx builds from positioned lines and pictures, by reading its parts
 * back through read_package and looking for exact pieces of XML. Input is in points with y growing
 * upwards; the markup is in twips (20 to a point), half-points for type and EMU (12,700 to a
 * point) for pictures. read_package gives back nothing where python3 is missing, so each test
 * looks for that before it touches a part. Right-to-left text is also put through to_html.
 */
#include "office/docx.hpp"

#include <gtest/gtest.h>

#include <map>

#include "office/text_formats.hpp"
#include "office_fixture.hpp"

namespace vl::office {
namespace {

using test::has;
using test::line;
using test::read_package;

// No pages give a page of 612 by 792 points. Margins are an inch, or an eighth of the side where
// that is less: 50 points are 1000 twips, so top and bottom get 125 and the header half of that,
// cut to 62, while the 12000 twips of width still allow 1440.
TEST(Docx, PageSetUpFromTheFirstPage) {
  struct Case {
    std::vector<Page> pages;
    const char* section;
  };
  std::vector<Page> a4(1), wide(1);
  // 595.28 points are 11905.6 twips, so the expected 11906 also shows rounding to the nearest.
  a4[0].width = 595.28, a4[0].height = 841.89;
  wide[0].width = 600, wide[0].height = 50;
  const Case cases[] = {
      {{},
       "<w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" "
       "w:left=\"1440\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/>"},
      {a4,
       "<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" "
       "w:left=\"1440\" w:header=\"720\""},
      {wide,
       "<w:pgSz w:w=\"12000\" w:h=\"1000\"/><w:pgMar w:top=\"125\" w:right=\"1440\" w:bottom=\"125\" w:left=\"1440\" "
       "w:header=\"62\""},
  };
  for (const Case& c : cases) {
    const auto parts = read_package(to_docx(c.pages, "T").value());
    if (parts.empty()) GTEST_SKIP() << "python3 is not installed";
    // Without pictures there are six parts; the assertion ends the test before parts[3] could be
    // read out of range.
    ASSERT_EQ(parts.size(), 6u);
    EXPECT_EQ(parts[0].first, "[Content_Types].xml");
    EXPECT_EQ(parts[3].first, "word/document.xml");
    EXPECT_TRUE(has(parts[3].second, c.section)) << parts[3].second;
  }
}

TEST(Docx, RunsTablesAndPicturesNumberedAcrossPages) {
  std::vector<Page> pages(2);
  pages[0].width = 600, pages[0].height = 800;
  // Type of half a point would be w:sz 1 and of 2000 points 4000; the values expected below, 2 and
  // 3276, are the ends the writer holds sizes to.
  TextLine red = line("Red & small", 500, 780, 40, 0.5);
  red.colour = {1, 0, 0};
  pages[0].lines = {red, line("huge", 520, 760, 40, 2000)};  // apart from the table
  // A 3-column table; its second row has a cell spanning columns 2 and 3.
  for (int r = 0; r < 3; ++r) {
    pages[0].lines.push_back(line("a", 72, 600 - 20.0 * r));
    if (r == 1) {
      pages[0].lines.push_back(line("wide", 200, 600 - 20.0 * r, 200));
    } else {
      pages[0].lines.push_back(line("b", 200, 600 - 20.0 * r));
      pages[0].lines.push_back(line("c", 330, 600 - 20.0 * r, 116));
    }
  }
  for (int i = 0; i < 3; ++i) {
    PageImage image;
    image.extension = "png";
    image.data = {1, 2};
    image.x1 = i == 0 ? 912 : 200, image.y1 = 100 - i, image.y0 = 0;
    pages[0].images.push_back(image);
  }
  PageImage jpeg;
  jpeg.extension = "jpg";
  jpeg.data = {3};
  jpeg.x1 = 10, jpeg.y1 = 10;
  pages[1].images = {jpeg, jpeg};
  const auto parts = read_package(to_docx(pages, "Title <1>").value());
  if (parts.empty()) GTEST_SKIP() << "python3 is not installed";
  std::map<std::string, std::string> by_name(parts.begin(), parts.end());
  EXPECT_TRUE(has(by_name.at("docProps/core.xml"), "<dc:title>Title &lt;1&gt;</dc:title>"));
  const std::string& doc = by_name.at("word/document.xml");
  EXPECT_TRUE(has(doc,
                  "<w:rPr><w:color w:val=\"FF0000\"/><w:sz w:val=\"2\"/></w:rPr><w:t xml:space=\"preserve\">Red &amp; "
                  "small</w:t>"));
  EXPECT_TRUE(has(doc, "<w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:rPr><w:sz w:val=\"3276\"/>"));
  // The last column holds its 116-point cells, a fifth more for the word
  // processor's face, and their margins: 150 points.
  EXPECT_TRUE(has(doc, "<w:gridCol w:w=\"2560\"/><w:gridCol w:w=\"2600\"/><w:gridCol w:w=\"3000\"/>"));
  // The cell runs from 200 to 400 points, past the third column's start at 330, so it takes both
  // widths: 2600 + 3000 twips.
  EXPECT_TRUE(has(doc, "<w:tcW w:w=\"5600\" w:type=\"dxa\"/><w:gridSpan w:val=\"2\"/>"));
  // 912 points wide on a 456-point text width: half size; 200 points: full.
  EXPECT_TRUE(has(doc, "<wp:extent cx=\"5791200\" cy=\"635000\"/><wp:docPr id=\"1\" name=\"Picture 1\"/>"));
  EXPECT_TRUE(has(doc, "<wp:extent cx=\"2540000\""));
  EXPECT_TRUE(has(doc, "<w:br w:type=\"page\"/>"));
  // Three pictures on the first page and two on the second: the numbers run on over the page
  // break, and the two equal JPEGs get a part each.
  EXPECT_TRUE(has(doc, "name=\"image5.jpg\"/>"));
  EXPECT_TRUE(has(doc, "r:embed=\"rIdImg5\""));
  EXPECT_TRUE(has(by_name.at("word/_rels/document.xml.rels"),
                  "Id=\"rIdImg5\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
                  "Target=\"media/image5.jpg\""));
  EXPECT_EQ(parts.back().first, "word/media/image5.jpg");
  // read_package gives a media part as its byte count.
  EXPECT_EQ(by_name.at("word/media/image1.png"), "2");
}

// Right-to-left stretches of a paragraph and of a table cell are runs of
// their own marked w:rtl (the paragraph's runs all sized for complex
// script too), and spans marked dir="rtl" in HTML; the paragraph itself
// stays left to right, as the page reads its stretches.
TEST(Docx, RightToLeftStretchesCarryTheirDirection) {
  const std::string arabic = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7";
  std::vector<Page> pages(1);
  pages[0].width = 600, pages[0].height = 800;
  // The space before 42 goes with the digits, so the line splits into the Arabic word and the
  // rest, and both runs must repeat the italics.
  TextLine mixed = line(arabic + " 42", 300, 760, 80);
  mixed.italic = true;
  pages[0].lines = {mixed, line("plain", 72, 740)};
  for (int r = 0; r < 3; ++r) {
    for (const double x : {72.0, 200.0, 330.0})
      pages[0].lines.push_back(line(r == 1 && x == 330 ? arabic : "c", x, 600 - 20.0 * r));
  }
  const auto parts = read_package(to_docx(pages, "").value());
  if (parts.empty()) GTEST_SKIP() << "python3 is not installed";
  const std::string& doc = parts[3].second;
  EXPECT_TRUE(has(doc,
                  "<w:p><w:r><w:rPr><w:i/><w:iCs/><w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/><w:rtl/></w:rPr><w:t "
                  "xml:space=\"preserve\">" +
                      arabic +
                      "</w:t></w:r><w:r><w:rPr><w:i/><w:iCs/><w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/></w:rPr><w:t "
                      "xml:space=\"preserve\"> 42</w:t></w:r></w:p>"))
      << doc;
  // A paragraph without right-to-left text gets no w:szCs.
  EXPECT_TRUE(has(doc, "<w:p><w:r><w:rPr><w:sz w:val=\"22\"/></w:rPr><w:t xml:space=\"preserve\">plain</w:t>"));
  EXPECT_TRUE(has(doc,
                  "<w:p><w:r><w:rPr><w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/><w:rtl/></w:rPr><w:t "
                  "xml:space=\"preserve\">" +
                      arabic + "</w:t>"));
  // One for the mixed line and one for the table cell.
  EXPECT_EQ(test::count(doc, "<w:rtl/>"), 2u);
  EXPECT_FALSE(has(doc, "w:bidi"));

  const std::string html = to_html(pages, "");
  EXPECT_TRUE(has(html, "<p><em><span dir=\"rtl\">" + arabic + "</span> 42</em></p>"));
  EXPECT_TRUE(has(html, "<p>plain</p>"));
  EXPECT_TRUE(has(html, "<td><span dir=\"rtl\">" + arabic + "</span></td>"));
}

TEST(Docx, TablesNeverTouchOrEndTheBody) {
  std::vector<Page> pages(1);
  // Two runs of rows with a spanning note between, which joins the upper
  // table: two tables with nothing between them.
  for (const double top : {700.0, 620.0}) {
    for (int r = 0; r < 3; ++r) {
      for (const double x : {72.0, 200.0, 330.0}) pages[0].lines.push_back(line("t", x, top - 20.0 * r));
    }
  }
  // The rows stand at 700, 680, 660 and at 620, 600, 580; the note takes the free step between
  // them and reaches from 72 past the second column's start at 200.
  pages[0].lines.push_back(line("Note across", 72, 640, 200));
  const auto parts = read_package(to_docx(pages, "").value());
  if (parts.empty()) GTEST_SKIP() << "python3 is not installed";
  const std::string& doc = parts[3].second;
  // Word runs adjoining w:tbl elements together into one table, so an empty paragraph has to part
  // them; another must follow a table that ends the body.
  EXPECT_TRUE(has(doc, "</w:tbl><w:p/><w:tbl>"));
  EXPECT_TRUE(has(doc, "</w:tbl><w:p/><w:sectPr>"));
}

}  // namespace
}  // namespace vl::office
