/*
 * Checks the two steps that turn a reader's glyphs into text: reader_lines builds lines and parts
 * them at wide gaps, then join_paragraph_lines merges a column's lines into paragraphs. They meet
 * in TextLine::cell, which the first sets on the parts of a divided line and the second reads to
 * keep table cells apart. The helpers make glyphs and lines from bare geometry, in points with y
 * growing upwards. Gaps count in relation to the type size, so a case's coordinates carry its
 * meaning.
 */
#include "office/line_runs.hpp"

#include <gtest/gtest.h>

#include <algorithm>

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

// Cases compare text alone, so a failure prints the lines found beside those expected.
std::vector<std::string> texts(const std::vector<TextLine>& lines) {
  std::vector<std::string> out;
  for (const TextLine& line : lines) out.push_back(line.text);
  return out;
}

// Glyphs of one word, 5 points a letter from x0, on the reader's line.
std::vector<ReaderGlyph> word(std::string_view text, double x0, std::uint32_t line = 0, bool space_before = false,
                              double size = 10) {
  std::vector<ReaderGlyph> out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    ReaderGlyph g;
    g.text = std::string(1, text[i]);
    g.x0 = x0 + 5.0 * static_cast<double>(i), g.x1 = g.x0 + 5;
    // Each further reader line sits 12 points lower; 10-point glyphs leave 2 points free between
    // lines.
    g.y0 = 700 - 12.0 * line, g.y1 = g.y0 + size;
    g.line = line, g.size = size;
    // No glyph is made for a space, so the spaces in the resulting text have to come from this
    // flag.
    g.space_before = i == 0 && space_before;
    out.push_back(std::move(g));
  }
  return out;
}

std::vector<ReaderGlyph> operator+(std::vector<ReaderGlyph> a, const std::vector<ReaderGlyph>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Puts all the glyphs in one run, as if set in one go; glyphs not passed through here keep
// ReaderGlyph's default.
std::vector<ReaderGlyph> drawn(std::vector<ReaderGlyph> glyphs, std::size_t run) {
  for (ReaderGlyph& g : glyphs) g.run = run;
  return glyphs;
}

// An em is 10 points here. Qty ends at 87, so a 4 at 97 (gap 10) stays and 1420 at 98 (gap 11) is
// parted. A shared run allows more: "or" ends at 82, and the dash at 98 (gap 16) stays if both are
// run 3 but not as runs 3 and 4. Figures 25 points apart are parted even within one run.
TEST(LineRuns, ReaderLinesPartedOnlyAtWideGaps) {
  // Right-to-left glyphs come in logical order: the word standing right
  // comes first.
  std::vector<ReaderGlyph> rtl = word("a", 115) + word("b", 110) + word("c", 85, 0, true) + word("d", 80);
  struct Case {
    const char* what;
    std::vector<ReaderGlyph> glyphs;
    std::vector<std::string> lines;
  } const cases[] = {
      {"the reader's word spaces", word("one", 72) + word("two", 92, 0, true), {"one two"}},
      {"no space where the reader puts none", word("one", 72) + word("two", 92), {"onetwo"}},
      {"a gap of an em or less keeps the line", word("Qty", 72) + word("4", 97, 0, true), {"Qty 4"}},
      {"cells more than an em apart", word("Qty", 72) + word("1420", 98, 0, true), {"Qty", "1420"}},
      {"the reader's lines", word("one", 72) + word("two", 72, 1), {"one", "two"}},
      {"one run's gap kept", drawn(word("or", 72) + word("-", 98, 0, true), 3), {"or -"}},
      {"two runs' gap parted", drawn(word("or", 72), 3) + drawn(word("-", 98, 0, true), 4), {"or", "-"}},
      {"one run's figures over two ems apart parted",
       drawn(word("25", 72) + word("27", 107, 0, true), 3),
       {"25", "27"}},
      {"parts in the reader's order, right to left here", rtl, {"ab", "cd"}},
      {"a space starting a part dropped", word("ab", 72) + word("cd", 200, 0, true), {"ab", "cd"}},
  };
  for (const Case& c : cases) EXPECT_EQ(texts(reader_lines(c.glyphs)), c.lines) << c.what;
  // Cells of one row stand as tall as the row, whatever their glyphs.
  std::vector<ReaderGlyph> row = word("Qty", 72) + word("1420", 120, 0, true);
  // One glyph in each cell is changed, yet both cells must span 698 to 714, the row's lowest and
  // highest edges.
  row[0].y1 = 714, row.back().y0 = 698;
  const std::vector<TextLine> cells = reader_lines(row);
  ASSERT_EQ(cells.size(), 2u);
  for (const TextLine& cell : cells) EXPECT_TRUE(cell.y0 == 698 && cell.y1 == 714 && cell.cell) << cell.text;
  // A line left whole must not be marked, as join_paragraph_lines would then keep it out of its
  // paragraph.
  EXPECT_FALSE(reader_lines(word("one", 72) + word("two", 92, 0, true))[0].cell);
}

// Letters set one by one (each its own run, one after another) up the side
// of lines the reader meets them with: with the lines, in the order the
// reader meets them, they would read backwards.
std::vector<ReaderGlyph> stacked(std::string_view letters, double x0, double y0, double step, std::size_t run,
                                 bool one_reader_line) {
  std::vector<ReaderGlyph> out;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    std::vector<ReaderGlyph> letter = drawn(word(letters.substr(i, 1), x0), run + i);
    letter[0].y0 = y0 + step * static_cast<double>(i), letter[0].y1 = letter[0].y0 + 10;
    letter[0].line = one_reader_line ? 9 : static_cast<std::uint32_t>(9 + i);
    out.push_back(letter[0]);
  }
  return out;
}

// Run numbers rise from the first letter to the last, so Sum, met as m, u, S, can be put in order
// by them. Two letters or figures make no label, nor do letters far apart: at a step of 9 points
// the 10-point letters overlap, at 30 they leave 20 points free.
TEST(LineRuns, LettersSetOneByOneReadInTheirOrder) {
  const auto reversed = [](std::vector<ReaderGlyph> g) {
    std::reverse(g.begin(), g.end());
    return g;
  };
  struct Case {
    const char* what;
    std::vector<ReaderGlyph> glyphs;
    std::vector<std::string> lines;
  } const cases[] = {
      {"two letters are no label", reversed(stacked("Up", 60, 700, 9, 5, false)), {"p", "U"}},
      {"three up a side, met from the top", reversed(stacked("Sum", 60, 700, 9, 5, false)), {"Sum"}},
      {"three down a side", stacked("Top", 60, 700, -9, 5, false), {"Top"}},
      {"figures are a column's cells", reversed(stacked("123", 60, 700, 9, 5, false)), {"3", "2", "1"}},
      {"letters far apart are no label", reversed(stacked("abc", 60, 700, 30, 5, false)), {"c", "b", "a"}},
      {"one reader line stays as read", stacked("abc", 60, 700, 9, 5, true), {"abc"}},
  };
  for (const Case& c : cases) EXPECT_EQ(texts(reader_lines(c.glyphs)), c.lines) << c.what;
  // The label goes after the reader's line that holds its first letter.
  const std::vector<ReaderGlyph> beside = word("Apples", 80, 10) + reversed(stacked("Sum", 60, 700, 9, 5, false));
  EXPECT_EQ(texts(reader_lines(beside)), (std::vector<std::string>{"Apples", "Sum"}));
}

// The four bold 11-point glyphs outnumber the italic x and the small 2, so size, weight and colour
// come from them.
TEST(LineRuns, ReaderLineTakesTheStyleOfItsLongestRun) {
  std::vector<ReaderGlyph> x = word("x", 72, 0, false, 10);
  x[0].italic = true;
  std::vector<ReaderGlyph> body = word("is", 80, 0, true, 11) + word("it", 93, 0, true, 11);
  for (ReaderGlyph& g : body) g.bold = true, g.colour = {0.5, 0, 0};
  std::vector<ReaderGlyph> mark = word("2", 104, 0, false, 6);
  // Its top is lifted to 712 and it ends at 109, so the 2 sets the line's top and right edge
  // though not its style.
  mark[0].y1 = 712;
  const std::vector<TextLine> lines = reader_lines(x + body + mark);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "x is it2");
  EXPECT_EQ(lines[0].size, 11);
  EXPECT_TRUE(lines[0].bold);
  EXPECT_FALSE(lines[0].italic);
  EXPECT_EQ(lines[0].colour, (Colour{0.5, 0, 0}));
  EXPECT_EQ(lines[0].x0, 72);
  EXPECT_EQ(lines[0].x1, 109);
  EXPECT_EQ(lines[0].y0, 700);
  EXPECT_EQ(lines[0].y1, 712);
}

// Lines of 10 pt text 12 pt apart, from the top of a column at x = 72.
TextLine line_at(std::string text, int row, double x0 = 72, double x1 = 290) {
  return run(std::move(text), x0, x1, 700 - 12.0 * row, 710 - 12.0 * row);
}

TextLine cell_at(std::string text, int row) {
  TextLine cell = line_at(std::move(text), row);
  cell.cell = true;
  return cell;
}

// In a column reaching to 290, a line ending at 150 closes its paragraph, and a start at 84
// instead of 72 opens one. A hyphen goes when a small letter follows (inter-, preter), stays
// before a capital (Just-in-, Time), and before a figure stays with a space added (3- 5). Among
// short lines, one of three words stands alone while one of four runs on into the next.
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
      {"a column's short cells apart",
       {line_at("Apples", 0, 72, 102), line_at("Pears", 1, 72, 100), line_at("Red ripe plums", 2, 72, 140),
        line_at("Figs", 3, 72, 92)},
       {"Apples", "Pears", "Red ripe plums", "Figs"}},
      {"four words run on",
       {line_at("one two three four", 0, 72, 140), line_at("five", 1, 72, 92)},
       {"one two three four five"}},
      {"a table's cells stay lines, the paragraph before them ends",
       {line_at("one", 0), line_at("two", 1), cell_at("25", 2), cell_at("8", 3), line_at("after", 4),
        line_at("more", 5)},
       {"one two", "25", "8", "after more"}},
  };
  for (const Case& c : cases) EXPECT_EQ(texts(join_paragraph_lines(c.lines)), c.paragraphs) << c.what;
  // The joined box encloses both lines: left edge 72, right edge 300 and bottom 700 - 12 = 688
  // come from the second, the top from the first. A first line set 8 points further in does not
  // break the paragraph.
  const std::vector<TextLine> joined = join_paragraph_lines({line_at("one", 0, 80), line_at("two", 1, 72, 300)});
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_EQ(joined[0].x0, 72);
  EXPECT_EQ(joined[0].x1, 300);
  EXPECT_EQ(joined[0].y0, 688);
  EXPECT_EQ(joined[0].y1, 710);
}

// Prose with its lines numbered in the margin joins into its paragraphs,
// whether the reader gives each number a line of its own or parts it from
// its line; the numbers stay lines of their own.
TEST(LineRuns, NumberedProseLinesJoinIntoParagraphs) {
  struct Case {
    const char* what;
    double number_x0;  // the numbers' column, left or right of the prose
    bool parted;       // the reader parted number and prose from one line
  } const cases[] = {{"numbers on the left", 40, false},
                     {"numbers on the right", 300, false},
                     {"numbers parted on the left", 40, true},
                     {"numbers parted on the right", 300, true}};
  const char* const prose[] = {"the first line of prose runs", "on across the column to its", "end, and the next one",
                               "A second paragraph starts here", "and ends on this line"};
  for (const Case& c : cases) {
    std::vector<TextLine> lines;
    for (int r = 0; r < 5; ++r) {
      TextLine number = line_at(std::to_string(r + 1), r, c.number_x0, c.number_x0 + 6);
      TextLine text = line_at(prose[r], r);
      // Cells otherwise stay lines of their own, so in the parted cases the paragraphs have to
      // form in spite of the mark.
      number.cell = text.cell = c.parted;
      if (r == 2) text.x1 = 150;  // the paragraph's short last line
      if (r == 3) text.x0 = 84;   // the next one's indent
      // The number comes first even where it stands right of the prose, so its place in the list
      // does not tell its side.
      lines.push_back(number);
      lines.push_back(text);
    }
    std::vector<std::string> joined;
    for (const std::string& t : texts(join_paragraph_lines(lines))) {
      // Leaves out the numbers, which are one digit each; with ten lines the 10 would get through.
      if (t.size() > 1) joined.push_back(t);
    }
    EXPECT_EQ(joined, (std::vector<std::string>{
                          "the first line of prose runs on across the column to its end, and the next one",
                          "A second paragraph starts here and ends on this line"}))
        << c.what;
  }
}

// Lines drawn row by row across two columns, or bottom up, come in reading
// order, so that each column's lines join into its paragraphs.
}  // namespace
}  // namespace vl::office
