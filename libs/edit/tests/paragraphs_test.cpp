/*
 * Feeds small hand-written content streams through text detection and checks each stage: runs
 * joined into lines, lines grouped into paragraphs, and the text state and colour kept with them.
 * Most tests are tables of content and expected text, run on a fresh one-page document per case.
 * Positions are chosen so that the expected gaps can be worked out by hand: in the fixture's fonts
 * the letters used here are half the font size wide, 5 units at size 10.
 */
#include "edit/text/paragraphs.hpp"

#include <gtest/gtest.h>

#include "content/content.hpp"
#include "text_fixture.hpp"

namespace vl::edit::text {
namespace {

// On failure this records the error and returns an empty list, so the caller goes on without
// reading a value that is not there.
std::vector<TextLine> lines_of(const cos::Document& document) {
  auto lines = find_lines(document, 0);
  EXPECT_TRUE(lines.ok()) << lines.error().fmt();
  return lines.ok() ? *lines : std::vector<TextLine>();
}

std::vector<std::string> texts(const std::vector<TextLine>& lines) {
  std::vector<std::string> out;
  for (const TextLine& line : lines) out.push_back(line.text);
  return out;
}

std::vector<std::string> texts(const std::vector<Paragraph>& paragraphs) {
  std::vector<std::string> out;
  for (const Paragraph& p : paragraphs) out.push_back(p.text);
  return out;
}

// Starts at (72, 700) at size 10. With a single Tj in the body this makes five operations, which
// the test of the content bounds counts on.
std::string in_text(const std::string& body) { return "BT /F1 10 Tf 72 700 Td " + body + " ET"; }

TEST(FindLines, JoinsRunsOfOneBaselineWithSpacesAtGaps) {
  struct Case {
    const char* what;
    std::string content;
    std::vector<std::string> lines;
  };
  // Td moves from the start of the line and not from the end of the text, so 10 0 puts CD at 82,
  // right where AB ends. A TJ number moves by thousandths of the size: -250 at size 10 opens a gap
  // of 2.5, above the limit of 2, and -150 opens 1.5, below it. The quote operator first goes down
  // by the leading, here to 688, and so leaves the baseline.
  const std::vector<Case> cases = {
      {"touching runs join without a space", in_text("(AB) Tj 10 0 Td (CD) Tj"), {"ABCD"}},
      // AB ends at 82; CD starts at 87, 0.5 × size after it.
      {"a gap above 0.2 × size is a space", in_text("(AB) Tj 15 0 Td (CD) Tj"), {"AB CD"}},
      // 4 × size after the end is past the 3 × size reach.
      {"a gap past 3 × size starts a line", in_text("(AB) Tj 50 0 Td (CD) Tj"), {"AB", "CD"}},
      {"TJ -250 at size 10 is a space", in_text("[(AB) -250 (CD)] TJ"), {"AB CD"}},
      {"TJ -150 is not", in_text("[(AB) -150 (CD)] TJ"), {"ABCD"}},
      {"no second space after one", in_text("[(AB ) -250 (CD)] TJ"), {"AB CD"}},
      {"two text objects on one baseline", in_text("(AB) Tj") + " " + in_text("10 0 Td (CD) Tj"), {"AB", "CD"}},
      {"a colour change", in_text("(AB) Tj 1 0 0 rg (CD) Tj"), {"AB", "CD"}},
      {"another font", in_text("(AB) Tj /F2 10 Tf (CD) Tj"), {"AB", "CD"}},
      {"the single quote moves by the leading first", in_text("12 TL (AB) Tj (CD) '"), {"AB", "CD"}},
      {"white space alone forms no line", in_text("(   ) Tj"), {}},
      {"text before any font is passed over", "BT 72 700 Td (AB) Tj ET", {}},
      {"an unknown font shows no text", "BT /F9 10 Tf 72 700 Td (AB) Tj ET", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(texts(lines_of(test::text_page(c.content))), c.lines);
  }
}

TEST(FindLines, KeepsPositionSizeAndState) {
  const std::vector<TextLine> lines =
      lines_of(test::text_page("0.5 g q 2 0 0 2 0 0 cm BT /F1 10 Tf 3 Tc 85 Tz 36 350 Td (AB) Tj ET Q"));
  ASSERT_EQ(lines.size(), 1u);
  const TextLine& line = lines[0];
  EXPECT_EQ(line.font, "F1");
  EXPECT_EQ(line.base_font, "Helvetica");
  // The cm doubles everything: the start lands at (72, 700) at size 20.
  EXPECT_DOUBLE_EQ(line.start.start_x, 72);
  EXPECT_DOUBLE_EQ(line.start.baseline_y, 700);
  EXPECT_DOUBLE_EQ(line.size, 20);
  EXPECT_DOUBLE_EQ(line.start.scale, 2);
  // The grey was set before the q and still holds inside it.
  EXPECT_EQ(line.colour, (content::Rgb{0.5, 0.5, 0.5}));
  // Each code: (5 + 3) × 0.85 text units, doubled on the page.
  EXPECT_NEAR(line.box.x1 - line.box.x0, 2 * 2 * 8 * 0.85, 1e-9);
  // The state keeps the size as given to Tf, 10; the doubling by the cm shows only in size and
  // scale.
  EXPECT_EQ(line.start.state.font, (std::pair<std::string, double>{"F1", 10}));
  EXPECT_DOUBLE_EQ(line.start.state.char_spacing, 3);
  EXPECT_DOUBLE_EQ(line.start.state.horizontal_scale, 0.85);
  // This is the state in force at BT, and the font is set only after it.
  EXPECT_FALSE(line.start.text_object_state.font);
  // Operations count from 0 over the whole stream: g, q, cm, BT is 3, then Tf, Tc, Tz, Td, and Tj
  // is 8.
  EXPECT_EQ(line.start.text_object_start, 3u);
  EXPECT_EQ(line.operations, (std::vector<std::size_t>{8}));
}

// The bare Tz and Tc must replace the 50 and 2 set just before, giving a scale of 100% and no
// spacing, and not leave them in force.
TEST(FindLines, OperatorsWithoutOperandsTakeTheirDefaults) {
  const std::vector<TextLine> lines = lines_of(test::text_page(in_text("50 Tz 2 Tc Tz Tc (AB) Tj")));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_DOUBLE_EQ(lines[0].start.state.horizontal_scale, 1);
  EXPECT_DOUBLE_EQ(lines[0].start.state.char_spacing, 0);
}

// The text object stays open across both streams and CD starts where AB ends, so within one stream
// the runs would join as ABCD.
TEST(FindLines, RunsOfDifferentStreamsNeverJoin) {
  const std::vector<TextLine> lines =
      lines_of(test::text_page(std::vector<std::string>{"BT /F1 10 Tf 72 700 Td (AB) Tj", "(CD) Tj ET"}));
  ASSERT_EQ(texts(lines), (std::vector<std::string>{"AB", "CD"}));
  EXPECT_EQ(lines[0].source, 0u);
  EXPECT_EQ(lines[1].source, 1u);
}

TEST(FindLines, PageOutOfRangeIsTheOnlyError) {
  const cos::Document document = test::text_page(in_text("(AB) Tj"));
  auto lines = find_lines(document, 1);
  ASSERT_FALSE(lines.ok());
  EXPECT_EQ(lines.error().fmt(), "page 1 does not exist");
  // A page without content streams is no error; it has an empty list.
  EXPECT_TRUE(page_paragraphs(test::text_page(std::vector<std::string>{}), 0)->empty());
}

// A page whose content is over a bound lists nothing; at the bound it
// lists its text.
TEST(FindLines, ContentBoundsAtTheLimitAndOneOver) {
  const std::string text = in_text("(AB) Tj");  // 5 operations
  const auto repeated = [](std::string_view piece, std::size_t n) {
    std::string out;
    out.reserve(piece.size() * n);
    for (std::size_t i = 0; i < n; ++i) out += piece;
    return out;
  };
  struct Case {
    const char* what;
    std::string content;
    std::size_t lines;
  };
  // The padding operator n paints nothing, so only the number of operations changes: 99,995 and
  // the 5 of the text make exactly 100,000. The nested cases have about 2,050 operations, far
  // below that bound, so the depth alone decides them.
  const std::vector<Case> cases = {
      {"100,000 operations", repeated("n ", 100000 - 5) + text, 1},
      {"100,001 operations", repeated("n ", 100000 - 4) + text, 0},
      {"q nested 1024 deep", repeated("q ", 1024) + text + repeated(" Q", 1024), 1},
      {"q nested 1025 deep", repeated("q ", 1025) + text + repeated(" Q", 1025), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(lines_of(test::text_page(c.content)).size(), c.lines);
  }
}

TEST(GroupParagraphs, LinesBelowEachOtherAtOnePitch) {
  struct Case {
    const char* what;
    std::string content;
    std::vector<std::string> paragraphs;
  };
  // Each call writes a text object of its own with an absolute position, so y is the baseline. The
  // before part goes between Tf and Td, which lets a case change the colour.
  const auto at = [](int y, const char* text, const char* before = "") {
    return std::string("BT /F1 10 Tf ") + before + " 72 " + std::to_string(y) + " Td (" + text + ") Tj ET ";
  };
  // At size 10 the step down has to lie between 8 and 25: 7 is too close, 30 too far, and a line
  // above the previous one does not continue it. In the right-aligned case the left edges are 10
  // apart, but both lines end at 97: 72 + 5 × 5 and 82 + 3 × 5.
  const std::vector<Case> cases = {
      {"three lines 12 apart", at(700, "one") + at(688, "two") + at(676, "three"), {"one two three"}},
      // 16 is within 8 and 25, but 4 away from the pitch of 12.
      {"a fourth off the pitch",
       at(700, "one") + at(688, "two") + at(676, "three") + at(660, "four"),
       {"one two three", "four"}},
      {"a hyphen joins the word", at(700, "exam-") + at(688, "ple"), {"example"}},
      {"too close", at(700, "one") + at(693, "two"), {"one", "two"}},
      {"too far", at(700, "one") + at(670, "two"), {"one", "two"}},
      {"above", at(700, "one") + at(712, "two"), {"one", "two"}},
      {"another colour", at(700, "one") + at(688, "two", "1 0 0 rg"), {"one", "two"}},
      {"another size", "BT /F1 10 Tf 72 700 Td (one) Tj ET BT /F1 11 Tf 72 688 Td (two) Tj ET", {"one", "two"}},
      {"another font", "BT /F1 10 Tf 72 700 Td (one) Tj ET BT /F2 10 Tf 72 688 Td (two) Tj ET", {"one", "two"}},
      // Right edges meet: "two" ends where "three" ends.
      {"right aligned", at(700, "three") + "BT /F1 10 Tf 82 688 Td (two) Tj ET", {"three two"}},
      {"not aligned", at(700, "one") + "BT /F1 10 Tf 200 688 Td (two) Tj ET", {"one", "two"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto paragraphs = page_paragraphs(test::text_page(c.content), 0);
    ASSERT_TRUE(paragraphs.ok());
    EXPECT_EQ(texts(*paragraphs), c.paragraphs);
  }
}

TEST(GroupParagraphs, ParagraphKeepsFirstLineStyleAndUnionBox) {
  const cos::Document document =
      test::text_page("BT /F2 10 Tf 72 700 Td (one) Tj ET BT /F2 10 Tf 72 688 Td (longer) Tj ET");
  const std::vector<Paragraph> paragraphs = *page_paragraphs(document, 0);
  ASSERT_EQ(paragraphs.size(), 1u);
  const Paragraph& p = paragraphs[0];
  // The name of the base font, not the resource name F2.
  EXPECT_EQ(p.font, "Times-Bold");
  EXPECT_TRUE(p.bold);
  EXPECT_FALSE(p.italic);
  EXPECT_EQ(p.lines, (std::vector<std::size_t>{0, 1}));
  EXPECT_DOUBLE_EQ(p.size, 10);
  EXPECT_DOUBLE_EQ(p.box.x0, 72);
  // The right edge comes from the second line, 72 + 6 × 5; the first ends at 87.
  EXPECT_DOUBLE_EQ(p.box.x1, 102);
  // At size 10 a line's box reaches 2 below its baseline and 7 above it, so the union runs from
  // 686 to 707.
  EXPECT_DOUBLE_EQ(p.box.y0, 688 - 2);
  EXPECT_DOUBLE_EQ(p.box.y1, 700 + 7);
}

TEST(PageTextObjects, LeavesOutParagraphsOfTheGivenStreams) {
  const cos::Document document = test::text_page(
      std::vector<std::string>{"BT /F1 10 Tf 72 700 Td (own) Tj ET", "BT /F1 10 Tf 72 600 Td (added) Tj ET"});
  const auto all = page_text_objects(document, 0, {});
  ASSERT_TRUE(all.ok());
  ASSERT_EQ(all->size(), 2u);
  // Object 20 is the first content stream, the one that shows "own".
  const auto some = page_text_objects(document, 0, {cos::ObjectId{20, 0}});
  ASSERT_EQ(some->size(), 1u);
  // The index stays the paragraph's place in the full list. Were it renumbered after the
  // filtering, it would be 0 and point at the wrong paragraph.
  EXPECT_EQ(some->front().first, 1u);
  EXPECT_EQ(some->front().second.text, "added");
}

TEST(TextStateOperations, ReestablishTheStateInOrder) {
  TextState state;
  state.fill = {content::Operation("rg", {content::number(1), content::number(0), content::number(0)})};
  state.horizontal_scale = 0.85;
  // Values at their defaults are written too, so the result does not depend on the state in force
  // before it. The scale goes out as a percentage, 0.85 as 85, and without a font there is no Tf.
  EXPECT_EQ(base::as_chars(content::serialize(state.operations())), "0 Tc\n0 Tw\n85 Tz\n0 TL\n0 Ts\n1 0 0 rg\n");
  state.font = std::pair{std::string("F1"), 12.5};
  // Once a font is set, its Tf comes before everything else; the 11 characters compared are that
  // operation.
  EXPECT_EQ(std::string(base::as_chars(content::serialize(state.operations()))).substr(0, 11), "/F1 12.5 Tf");
}

TEST(FillRgb, ColourOfTheLastColourOperation) {
  const auto op = [](const char* keyword, std::vector<double> values) {
    std::vector<cos::Object> operands;
    for (const double v : values) operands.push_back(content::number(v));
    return content::Operation(keyword, std::move(operands));
  };
  struct Case {
    const char* what;
    std::vector<content::Operation> fill;
    content::Rgb rgb;
  };
  // Grey and RGB are limited to 0..1, but CMYK is not: a cyan of 2 gives 1 - 2 = -1 for red. A
  // colour set through a colour space counts as black whatever its operand. With several
  // operations the last one wins, so rg overrides the g before it.
  const std::vector<Case> cases = {
      {"none", {}, {0, 0, 0}},
      {"grey", {op("g", {0.5})}, {0.5, 0.5, 0.5}},
      {"grey clamped", {op("g", {1.4})}, {1, 1, 1}},
      {"rgb clamped", {op("rg", {2, -1, 0.25})}, {1, 0, 0.25}},
      {"cmyk black", {op("k", {0, 0, 0, 1})}, {0, 0, 0}},
      {"cmyk not clamped", {op("k", {2, 0, 0, 0})}, {-1, 1, 1}},
      {"cs then sc is black", {content::Operation("cs", {cos::Object::name("CS0")}), op("sc", {1})}, {0, 0, 0}},
      {"searched from the end", {op("g", {1}), op("rg", {0, 1, 0})}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(fill_rgb(c.fill), c.rgb);
  }
  // Only the keyword changes to its stroking twin and the operands are carried over as they are.
  // Their number plays no part, which is why a single 0.5 serves even for rg and k.
  for (const auto& [fill, stroke] :
       {std::pair{"g", "G"}, {"k", "K"}, {"rg", "RG"}, {"cs", "CS"}, {"sc", "SC"}, {"scn", "SCN"}}) {
    const content::Operation twin = stroke_colour_operation(op(fill, {0.5}));
    EXPECT_EQ(twin.op, stroke);
    EXPECT_EQ(twin.operands, op(fill, {0.5}).operands);
  }
}

}  // namespace
}  // namespace vl::edit::text
