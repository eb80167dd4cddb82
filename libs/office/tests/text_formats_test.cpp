/*
 * Checks the RTF and HTML writers against exact pieces of their output, from escaped characters to
 * pages with tables, headings and pictures. Both return plain strings, so xmllint serves only as
 * an extra check of the HTML where it is installed. RTF places cells in twips, 20 to a point, and
 * sizes type in half-points.
 */
#include "office/text_formats.hpp"

#include <gtest/gtest.h>

#include "office_fixture.hpp"

namespace vl::office {
namespace {

using test::has;
using test::line;

// RTF numbers characters in signed 16 bits: U+FFFD is 65533 - 65536 = -3, and the surrogate D83D,
// 55357, becomes -10179. A reader without Unicode shows the question mark instead.
TEST(Rtf, EscapesBracesBackslashesAndUnicode) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\\b{c}", "a\\\\b\\{c\\}"},
      {"\xC3\xA9", "\\u233?"},
      {"\xEF\xBF\xBD", "\\u-3?"},
      {"\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"},  // U+1F600: one group per surrogate
      {"tab\there\fgone",
       "tab\there"
       "gone"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(rtf_escape(in), out) << in;
}

// The colour table opens with an empty entry for the default colour, so red is 1 and blue 2; black
// text names no colour.
TEST(Rtf, ColourTableParagraphsAndTableEdges) {
  std::vector<Page> pages(2);
  TextLine bold = line("Bold black", 72, 760);
  bold.bold = true;
  TextLine red = line("Red", 72, 740);
  red.colour = {1, 0, 0};
  TextLine blue = line("Blue", 72, 720);
  blue.colour = {0, 0, 1};
  pages[0].lines = {bold, red, blue};
  // A 3-column table at 72, 200, 330 whose widest line ends at 446: the
  // last column is that line's 116 points, a fifth more and the cell
  // margins wide, its right edge at 480; the first row's cell spans two
  // columns.
  pages[1].lines = {line("Across two", 72, 700, 200), line("third", 330, 700)};
  for (int r = 0; r < 3; ++r) {
    for (const double x : {72.0, 200.0, 330.0})
      pages[1].lines.push_back(line("c", x, 680 - 20.0 * r, x == 330 ? 116 : 40));
  }
  const std::string rtf = to_rtf(pages);
  EXPECT_TRUE(
      rtf.starts_with("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 "
                      "Helvetica;}}\n{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n"))
      << rtf;
  EXPECT_TRUE(has(rtf, "{\\pard\\fs22\\b Bold black\\par}\n"));
  EXPECT_TRUE(has(rtf, "{\\pard\\fs22\\cf2 Blue\\par}\n"));
  EXPECT_TRUE(has(rtf,
                  "\\page\n\\trowd\\trgaph108\\cellx6600\\cellx9600{\\intbl\\fs22 Across two}\\cell{\\intbl\\fs22 "
                  "third}\\cell\\row\n"))
      << rtf;
  EXPECT_TRUE(has(rtf, "\\trowd\\trgaph108\\cellx4000\\cellx6600\\cellx9600{"));
  EXPECT_TRUE(rtf.ends_with("}")) << rtf;

  std::vector<Page> plain(1);
  plain[0].lines = {line("black", 72, 700)};
  EXPECT_FALSE(has(to_rtf(plain), "colortbl"));
}

TEST(Html, HeadingsTablesImagesAndRules) {
  std::vector<Page> pages(2);
  TextLine heading = line("Big <title>", 72, 760, 200, 30);
  heading.bold = true;
  heading.colour = {1, 0, 0};
  // These 300 characters make 11 points the size of nearly all the text, beside which the 30-point
  // line comes out as h1, without strong although it is bold.
  TextLine body = line(std::string(300, 'w'), 72, 700);
  body.bold = true;
  body.italic = true;
  pages[0].lines = {heading, body};
  PageImage image;
  image.data = {0xFF};
  image.extension = "jpg";
  image.y1 = 100;
  pages[1].images = {image};
  const std::string html = to_html(pages, "Report & \"notes\"");
  EXPECT_TRUE(
      html.starts_with("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Report &amp; "
                       "&quot;notes&quot;</title>\n<style>body{"));
  EXPECT_TRUE(has(html, "<h1 style=\"color:#FF0000\">Big &lt;title&gt;</h1>\n"));
  EXPECT_TRUE(has(html, "<p><strong><em>" + std::string(300, 'w') + "</em></strong></p>\n"));
  EXPECT_TRUE(has(html, "<hr>\n<p><img alt=\"\" src=\"data:image/jpeg;base64,/w==\"></p>\n"));
  EXPECT_TRUE(html.ends_with("</body>\n</html>\n"));
  // Returns rather than skips, as the checks above have already run.
  if (!testkit::tool_available("xmllint")) return;
  const testkit::ScratchDir dir;
  ASSERT_TRUE(testkit::write_file(dir / "a.html", base::as_bytes(html)));
  const auto checked = testkit::run_tool({"xmllint", "--html", "--noout", (dir / "a.html").string()});
  // xmllint can mend faulty HTML and still succeed, so it must also have printed nothing.
  EXPECT_TRUE(checked.ok() && checked.err.empty()) << checked.err;
}

}  // namespace
}  // namespace vl::office
