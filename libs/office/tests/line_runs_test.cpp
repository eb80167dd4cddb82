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

}  // namespace
}  // namespace vl::office
