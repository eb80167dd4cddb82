/*
 * Pins down how raw template text becomes typed values: lengths in points, colour parts from 0 to
 * 1, the joined text of an element, and rich text split into paragraphs and runs. The measurement
 * and colour tests pass strings straight to their parsers. The others go through read(), which
 * turns markup into a document under the template's node limit, and rich() and texts() then
 * shorten the way from a body fragment to comparable strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "xfa/limits.hpp"
#include "xfa/parse.hpp"

namespace vl::xfa::parse {
namespace {

// Results are in points, so 1in gives 72, 2.5pc gives 30 and 4px gives 3. Values past 100000
// either way are held at that bound, while text that is no plain number with a known lower-case
// unit gives nullopt rather than 0.
TEST(Measurement, ReadsUnitsAndClamps) {
  struct Case {
    const char* text;
    std::optional<double> points;
  };
  const Case cases[] = {
      {"12", 12},
      {"12pt", 12},
      {" 1in ", 72},
      {"10 mm", 28.34645669291339},  // differs from 1cm in the last bit
      {"1cm", 28.346456692913385},
      {"2.5pc", 30},
      {"4px", 3},
      {".5in", 36},
      {"5.", 5},
      {"-3mm", -8.503937007874017},
      {"999999in", 100000},
      {"-999999pt", -100000},
      {"1e3", std::nullopt},  // no exponents: "e3" is an unknown unit
      {"5%", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"12PT", std::nullopt},
      {"pt12", std::nullopt},
      {"1.2.3", std::nullopt},
  };
  // The doubles are compared exactly. Reordering the arithmetic in the parser can therefore fail
  // the 10 mm or the 1cm row, which differ in the last bit.
  for (const Case& c : cases) EXPECT_EQ(parse_measurement(c.text), c.points) << c.text;
}

TEST(Colour, ReadsThreeNumbersOf255) {
  EXPECT_EQ(parse_color("255,0,0"), (model::Color{1, 0, 0}));
  EXPECT_EQ(parse_color(" 255 , 0 ,0 "), (model::Color{1, 0, 0}));
  // Each part is held to 0..255 before the division: 300 becomes 1 and -5 becomes 0. A fourth
  // number is ignored, but fewer than three refuse the whole colour.
  EXPECT_EQ(parse_color("300,-5,128"), (model::Color{1, 0, 128.0 / 255}));
  EXPECT_EQ(parse_color("0,0,255,7"), (model::Color{0, 0, 1}));
  EXPECT_EQ(parse_color("0,0"), std::nullopt);
  EXPECT_EQ(parse_color("a,b,c"), std::nullopt);
}

xml::Document read(const std::string& text) {
  auto doc = xml::read(text, kMaxTemplateNodes);
  // EXPECT and not ASSERT, since ASSERT needs a function returning void. After a failure the
  // caller goes on with an empty document.
  EXPECT_TRUE(doc.ok()) << (doc.ok() ? "" : doc.error());
  return doc.ok() ? std::move(doc).value() : xml::Document();
}

TEST(TextContent, JoinsEveryTextBelowAndCutsAt1MiB) {
  EXPECT_EQ(text_content(read("<a> x <b>y<c/><![CDATA[z]]></b> </a>").root()), " x yz ");
  // Two-byte characters straddling the limit: never split, at most three
  // bytes past it.
  std::string big = "<a>";
  for (int i = 0; i < 2; ++i) big += "<b>" + std::string(1 << 20, 'x') + "</b>";
  big += "</a>";
  EXPECT_EQ(text_content(read(big).root()).size(), kMaxElementText);
  // The leading x puts each two-byte character at an odd offset, so an even limit falls inside
  // one. That character is kept whole, hence one byte over.
  std::string wide = "<a>x";
  for (std::size_t i = 0; i < kMaxElementText / 2 + 10; ++i) wide += "\xC3\xA9";
  wide += "</a>";
  const std::string cut = text_content(read(wide).root());
  EXPECT_EQ(cut.size(), kMaxElementText + 1);
}

std::vector<model::RichParagraph> rich(const std::string& body) {
  return parse_rich_text(read("<body xmlns=\"http://www.w3.org/1999/xhtml\">" + body + "</body>").root());
}

std::vector<std::string> texts(const std::vector<model::RichParagraph>& paragraphs) {
  std::vector<std::string> out;
  // Each paragraph is wrapped in a value of its own, so the paragraph borders stay visible in the
  // result.
  for (const auto& p : paragraphs) out.push_back(*model::Value{std::vector{p}}.as_text());
  return out;
}

TEST(RichText, OpensParagraphsAtPAndBr) {
  using V = std::vector<std::string>;
  EXPECT_EQ(texts(rich("<p>A</p><p>B</p>")), (V{"A", "B"}));
  EXPECT_EQ(texts(rich("<p>A<br/>B</p>")), (V{"A", "B"}));
  EXPECT_EQ(texts(rich("<p/>")), V{});
  EXPECT_EQ(texts(rich("<p>A</p>\n  <p>B</p>")), (V{"A", "B"}));
  EXPECT_EQ(texts(rich("<p>A</p><br/>")), V{"A"});
  // Each break opens a line of its own, kept even when blank.
  EXPECT_EQ(texts(rich("<p>A</p><br/><br/><p>B</p>")), (V{"A", "", "", "B"}));
  EXPECT_EQ(rich("<p style=\"text-align: center\">A</p>")[0].align, model::HAlign::Center);
}

TEST(RichText, CarriesStylesAndEmbeds) {
  const auto p = rich(
      "<p><span style=\"font-weight:700; font-style: oblique; font-size:14pt\">a"
      "<span style=\"font-weight:normal;font-size:0pt\">b</span></span>"
      "<b><span xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\" xfa:embed=\"##name\">c</span></b>"
      "<u>d</u></p>");
  ASSERT_EQ(p.size(), 1u);
  const auto& runs = p[0].runs;
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0].text, "a");
  // The styles are optional: false means switched off here, nullopt means nothing was said.
  EXPECT_EQ(runs[0].bold, true);
  EXPECT_EQ(runs[0].italic, true);
  EXPECT_EQ(runs[0].size, 14);
  EXPECT_EQ(runs[1].text, "b");
  EXPECT_EQ(runs[1].bold, false);
  EXPECT_EQ(runs[1].size, std::nullopt);  // the node's font size, not the parent's
  // An embed becomes a run of its own with empty text, placed before the span's content and
  // without the leading ##.
  EXPECT_EQ(runs[2].text, "");
  EXPECT_EQ(runs[2].embed, "name");
  EXPECT_EQ(runs[2].bold, true);
  EXPECT_EQ(runs[3].text, "c");
  EXPECT_EQ(runs[4].underline, true);
  EXPECT_EQ(runs[4].bold, std::nullopt);
}

TEST(RichText, DropsContentNestedTooDeep) {
  std::string body;
  for (int i = 0; i < 70; ++i) body += "<span>";
  body += "deep";
  for (int i = 0; i < 70; ++i) body += "</span>";
  EXPECT_TRUE(rich("<p>x</p>" + body).size() == 1);
}

}  // namespace
}  // namespace vl::xfa::parse
