#include "office/line_runs.hpp"

#include <gtest/gtest.h>

namespace vl::office {
namespace {

TextLine run(std::string text, double x0, double x1, double y0 = 700, double y1 = 710, double size = 10) {
  TextLine line;
  line.text = std::move(text);
  line.x0 = x0;
  line.x1 = x1;
  line.y0 = y0;
  line.y1 = y1;
  line.size = size;
  return line;
}

std::vector<std::string> texts(const std::vector<TextLine>& lines) {
  std::vector<std::string> out;
  for (const TextLine& line : lines) out.push_back(line.text);
  return out;
}

TEST(LineRuns, JoinOnlyWhatContinuesTheLine) {
  struct Case {
    const char* what;
    std::vector<TextLine> runs;
    std::vector<std::string> lines;
  } const cases[] = {
      {"a word space between faces", {run("The first trace", 72, 140), run("T", 142.5, 147)}, {"The first trace T"}},
      {"a lowered subscript touching its letter", {run("T", 72, 77), run("45", 77.2, 84, 697, 704, 7)}, {"T45"}},
      {"a space already in the text", {run("word ", 72, 100), run("next", 103, 120)}, {"word next"}},
      {"kerning that pulls the next run back", {run("T", 72, 78), run("race", 76, 95)}, {"Trace"}},
      {"the next column across a gutter",
       {run("left column", 72, 290), run("right", 310, 340)},
       {"left column", "right"}},
      {"the next line below", {run("first line", 72, 290), run("second", 72, 110, 688, 698)}, {"first line", "second"}},
      {"a run further left", {run("end", 200, 220), run("start", 72, 100)}, {"end", "start"}},
      {"a run holding a line feed", {run("one", 72, 90), run("two\nthree", 92, 120)}, {"one", "two\nthree"}},
  };
  for (const Case& c : cases) EXPECT_EQ(texts(join_line_runs(c.runs)), c.lines) << c.what;
}

TEST(LineRuns, JoinedLineTakesTheStyleOfItsLongestRun) {
  TextLine italic = run("x", 72, 77);
  italic.italic = true;
  TextLine body = run(" is the value", 77, 140, 700, 711, 11);
  body.bold = true;
  body.colour = {0.5, 0, 0};
  TextLine mark = run("2", 140.5, 144, 705, 712, 6);
  const std::vector<TextLine> lines = join_line_runs({italic, body, mark});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "x is the value2");
  EXPECT_EQ(lines[0].size, 11);
  EXPECT_TRUE(lines[0].bold);
  EXPECT_FALSE(lines[0].italic);
  EXPECT_EQ(lines[0].colour, (Colour{0.5, 0, 0}));
  EXPECT_EQ(lines[0].x0, 72);
  EXPECT_EQ(lines[0].x1, 144);
  EXPECT_EQ(lines[0].y0, 700);
  EXPECT_EQ(lines[0].y1, 712);
}

// Lines of 10 pt text 12 pt apart, from the top of a column at x = 72.
TextLine line_at(std::string text, int row, double x0 = 72, double x1 = 290) {
  return run(std::move(text), x0, x1, 700 - 12.0 * row, 710 - 12.0 * row);
}

TEST(LineRuns, ParagraphsFromTheLinesOfAColumn) {
  TextLine larger = line_at("A heading", 0);
  larger.size = 14;
  TextLine bold = line_at("Bold line", 1);
  bold.bold = true;
  struct Case {
    const char* what;
    std::vector<TextLine> lines;
    std::vector<std::string> paragraphs;
  } const cases[] = {
      {"a hyphenated word joined, lines parted by a space",
       {line_at("the inter-", 0), line_at("preter runs ", 1), line_at("each trace", 2, 72, 200)},
       {"the interpreter runs each trace"}},
      {"a compound's hyphen before a capital kept, the word unbroken",
       {line_at("Just-in-", 0), line_at("Time and 3-", 1), line_at("5 more", 2)},
       {"Just-in-Time and 3- 5 more"}},
      {"a short line ends its paragraph",
       {line_at("full line", 0), line_at("short end", 1, 72, 150), line_at("next one", 2)},
       {"full line short end", "next one"}},
      {"an indented line starts the next",
       {line_at("one", 0), line_at("two", 1), line_at("three", 2, 84)},
       {"one two", "three"}},
      {"another size or face apart", {larger, line_at("body", 1)}, {"A heading", "body"}},
      {"bold apart", {line_at("body", 0), bold}, {"body", "Bold line"}},
      {"a gap of two lines apart", {line_at("one", 0), line_at("two", 2)}, {"one", "two"}},
      {"the other column apart", {line_at("left", 0), line_at("right", 1, 310, 528)}, {"left", "right"}},
      {"a line feed apart", {line_at("one", 0), line_at("two\nlines", 1)}, {"one", "two\nlines"}},
  };
  for (const Case& c : cases) EXPECT_EQ(texts(join_paragraph_lines(c.lines)), c.paragraphs) << c.what;
  const std::vector<TextLine> joined = join_paragraph_lines({line_at("one", 0, 80), line_at("two", 1, 72, 300)});
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_EQ(joined[0].x0, 72);
  EXPECT_EQ(joined[0].x1, 300);
  EXPECT_EQ(joined[0].y0, 688);
  EXPECT_EQ(joined[0].y1, 710);
}

// Lines drawn row by row across two columns, or bottom up, come in reading
// order, so that each column's lines join into its paragraphs.
TEST(LineRuns, LinesInReadingOrderJoinByColumn) {
  struct Case {
    const char* what;
    std::vector<TextLine> lines;
  } const cases[] = {
      {"row by row",
       {line_at("left one", 0), line_at("right one", 0, 310, 528), line_at("left two", 1),
        line_at("right two", 1, 310, 528), line_at("left three", 2), line_at("right three", 2, 310, 528)}},
      {"bottom up, right column first",
       {line_at("right three", 2, 310, 528), line_at("right two", 1, 310, 528), line_at("right one", 0, 310, 528),
        line_at("left three", 2), line_at("left two", 1), line_at("left one", 0)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(texts(join_paragraph_lines(in_reading_order(c.lines))),
              (std::vector<std::string>{"left one left two left three", "right one right two right three"}))
        << c.what;
  }
}

}  // namespace
}  // namespace vl::office
