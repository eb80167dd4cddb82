/*
 * Checks the PowerPoint package that to_pptx builds: its parts, its slide size, and where pictures
 * and text boxes land. A presentation has one slide size, so a page of another size is scaled, and
 * positions turn from points above the page's bottom into EMU, 12,700 to a point, below the
 * slide's top. Package holds the parts both in stored order and by name; its names are empty when
 * python3 is missing, and the test is then skipped.
 */
#include "office/pptx.hpp"

#include <gtest/gtest.h>

#include <map>

#include "office_fixture.hpp"

namespace vl::office {
namespace {

// Every entry of the package by name, stored in order.
struct Package {
  std::vector<std::string> names;
  std::map<std::string, std::string> parts;
};

Package read_package(const base::ByteVec& bytes) {
  Package out;
  // The call has to be qualified, as the plain name would mean this function. The returned list
  // lives until the loop ends, so its texts can be moved out.
  for (auto& [name, text] : test::read_package(bytes)) {
    out.names.push_back(name);
    out.parts[name] = std::move(text);
  }
  return out;
}

using test::has;

using test::count;
// Takes all four edges, unlike test::line, so that a box can be lower than its type is high.
TextLine line(std::string text, double x0, double y0, double x1, double y1, double size) {
  TextLine l;
  l.text = std::move(text);
  l.x0 = x0, l.y0 = y0, l.x1 = x1, l.y1 = y1, l.size = size;
  return l;
}

TEST(Pptx, NoPagesGiveALetterSlideAndTheFixedParts) {
  const Package p = read_package(to_pptx({}).value());
  if (p.names.empty()) GTEST_SKIP() << "python3 is not installed";
  // Comparing the whole list checks the order of the parts too. The slide is 612 by 792 points, at
  // 12,700 EMU each.
  EXPECT_EQ(p.names, (std::vector<std::string>{
                         "[Content_Types].xml", "_rels/.rels", "ppt/presentation.xml",
                         "ppt/_rels/presentation.xml.rels", "ppt/presProps.xml", "ppt/slideMasters/slideMaster1.xml",
                         "ppt/slideMasters/_rels/slideMaster1.xml.rels", "ppt/slideLayouts/slideLayout1.xml",
                         "ppt/slideLayouts/_rels/slideLayout1.xml.rels", "ppt/theme/theme1.xml"}));
  EXPECT_TRUE(
      has(p.parts.at("ppt/presentation.xml"), "<p:sldIdLst></p:sldIdLst><p:sldSz cx=\"7772400\" cy=\"10058400\""));
}

TEST(Pptx, SlidesPlaceScaledPicturesAndTextBoxes) {
  std::vector<Page> pages(3);
  pages[0] = {{line("top", 10, 780, 60, 792, 12)}, {}, 612, 792};
  // Twice as large: half scale on the first page's slide.
  pages[1] = {{line("a\nb\r\nc", 100, 100, 300, 140, 20), line("ends\n", 0, 0, 10, 2, 12)}, {}, 1224, 1584};
  PageImage image;
  image.data = {1, 2, 3};
  image.extension = "png";
  image.x0 = 0, image.y0 = 692, image.x1 = 100, image.y1 = 792;
  // Sizes are written in hundredths of a point: 5000 points would be 500000, but the value
  // expected below stops at 400000.
  pages[2] = {{line("", 0, 0, 1, 1, 0.5), line("huge", 0, 0, 1, 1, 5000)}, {image}, 612, 792};
  pages[2].lines[1].colour = {0.2, 0.45, 0.95};
  pages[2].lines[1].bold = true;
  const Package p = read_package(to_pptx(pages).value());
  if (p.names.empty()) GTEST_SKIP() << "python3 is not installed";
  EXPECT_EQ(p.names[0], "[Content_Types].xml");
  // Part names count pages from 1 and pictures from 0; the 3 is the picture's byte count.
  EXPECT_EQ(p.parts.at("ppt/media/page3_image0.png"), "3");
  // Slide ids start at 256, the lowest the format allows.
  EXPECT_TRUE(has(p.parts.at("ppt/presentation.xml"),
                  "<p:sldId id=\"256\" r:id=\"slide1\"/><p:sldId id=\"257\" r:id=\"slide2\"/>"));

  const std::string& first = p.parts.at("ppt/slides/slide1.xml");
  EXPECT_TRUE(has(first, "<a:off x=\"127000\" y=\"0\"/><a:ext cx=\"635000\" cy=\"152400\"/>")) << first;
  EXPECT_TRUE(has(first, "sz=\"1200\" b=\"0\" i=\"0\"><a:solidFill><a:srgbClr val=\"000000\"/>"));

  const std::string& second = p.parts.at("ppt/slides/slide2.xml");
  // (100, 1584 - 140) at half scale; 200 x 40 points become 100 x 20.
  EXPECT_TRUE(has(second, "<a:off x=\"635000\" y=\"9169400\"/><a:ext cx=\"1270000\" cy=\"254000\"/>")) << second;
  EXPECT_TRUE(has(second, "sz=\"1000\""));
  // Two line feeds, three paragraphs; a final line feed starts none; a box
  // 2 points high in 12-point type is 12 points high (6 at half scale).
  EXPECT_EQ(count(second, "<a:p>"), 4u);
  EXPECT_TRUE(has(second, "<a:t xml:space=\"preserve\">b</a:t>"));
  EXPECT_TRUE(has(second, "<a:ext cx=\"63500\" cy=\"76200\"/>"));

  const std::string& third = p.parts.at("ppt/slides/slide3.xml");
  // Shape ids run on from the picture to the text, 2 and then 3, while the names count each kind
  // from 1.
  EXPECT_TRUE(has(third, "<p:cNvPr id=\"2\" name=\"Image 1\"/>"));
  EXPECT_TRUE(has(third, "<a:blip r:embed=\"image0\"/>"));
  EXPECT_TRUE(has(third, "<p:cNvPr id=\"3\" name=\"Text 1\"/>"));
  EXPECT_TRUE(has(third, "sz=\"400000\" b=\"1\" i=\"0\"><a:solidFill><a:srgbClr val=\"3373F2\"/>"));
  // The empty line still has its one paragraph.
  EXPECT_EQ(count(third, "<p:txBody>"), 2u);
  EXPECT_EQ(count(third, "<a:p>"), 2u);
  EXPECT_TRUE(has(p.parts.at("ppt/slides/_rels/slide3.xml.rels"),
                  "Id=\"image0\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
                  "Target=\"../media/page3_image0.png\""));
}

// p:sldSz takes 914,400 to 51,206,400 EMU: pages outside that are scaled
// into it, content alike.
TEST(Pptx, SlideSizesStayWithinWhatPowerPointOpens) {
  // 14400 points are 182880000 EMU, so they shrink by 0.28. At that scale a height of 100 points
  // would be 355600 EMU, under the least allowed, and it is raised to 914400 by itself.
  struct Case {
    double width, height;
    const char* size;
  } const cases[] = {
      {10, 10, "cx=\"914400\" cy=\"914400\""},
      {14400, 14400, "cx=\"51206400\" cy=\"51206400\""},
      {14400, 100, "cx=\"51206400\" cy=\"914400\""},
      {612, 792, "cx=\"7772400\" cy=\"10058400\""},
  };
  for (const Case& c : cases) {
    std::vector<Page> pages(1);
    pages[0] = {{line("x", c.width / 2, 0, c.width, c.height, 12)}, {}, c.width, c.height};
    const Package p = read_package(to_pptx(pages).value());
    if (p.names.empty()) GTEST_SKIP() << "python3 is not installed";
    EXPECT_TRUE(has(p.parts.at("ppt/presentation.xml"), std::string("<p:sldSz ") + c.size)) << c.width;
    // The line's box starts half-way across the slide whatever the scale.
    const std::string& slide = p.parts.at("ppt/slides/slide1.xml");
    // Takes the digits between the first pair of quotes, which start at the fifth character. The
    // widths in the cases are all even, so halving them is exact.
    const std::string wide = std::string(c.size).substr(4, std::string(c.size).find('"', 4) - 4);
    EXPECT_TRUE(has(slide, "<a:off x=\"" + std::to_string(std::stoll(wide) / 2) + "\""));
  }
}

}  // namespace
}  // namespace vl::office
