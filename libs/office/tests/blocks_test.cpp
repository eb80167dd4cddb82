#include "office/blocks.hpp"

#include <gtest/gtest.h>

namespace vl::office {
namespace {

TextLine line(std::string text, double x0, double y1, double width = 40, double size = 11, bool bold = false) {
  TextLine l;
  l.text = std::move(text);
  l.x0 = x0;
  l.x1 = x0 + width;
  l.y1 = y1;
  l.y0 = y1 - size;
  l.size = size;
  l.bold = bold;
  return l;
}

// Rows of short lines at the given left edges, 20 points apart from y1.
std::vector<TextLine> grid(std::size_t rows, const std::vector<double>& xs, double y1 = 700) {
  std::vector<TextLine> out;
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < xs.size(); ++c) {
      out.push_back(line("r" + std::to_string(r) + "c" + std::to_string(c), xs[c], y1 - 20.0 * static_cast<double>(r)));
    }
  }
  return out;
}

std::vector<std::string> texts(const std::vector<TableCell>& row) {
  std::vector<std::string> out;
  for (const TableCell& c : row) out.push_back(c.text + (c.span > 1 ? "/" + std::to_string(c.span) : ""));
  return out;
}

TEST(Blocks, BodySizeAndHeadingLevels) {
  std::vector<Page> pages(1);
  pages[0].lines = {line(std::string(300, 'a'), 0, 700, 40, 11), line(std::string(100, 'b'), 0, 600, 40, 14)};
  EXPECT_EQ(body_size(pages), 11);
  EXPECT_EQ(body_size({}), 11);
  struct Case {
    TextLine line;
    int level;
  } const cases[] = {
      {line(std::string(150, 'x'), 0, 0, 40, 20), 1},
      {line(std::string(250, 'x'), 0, 0, 40, 40), 0},
      {line("Results", 0, 0, 40, 11, true), 2},
      {line("Results.", 0, 0, 40, 11, true), 0},
      {line("Larger", 0, 0, 40, 14), 2},
      {line("Plain", 0, 0, 40, 11), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(heading_level(c.line, 11), c.level) << c.line.text.substr(0, 10);
}

TEST(Blocks, TablesFromLinesInColumns) {
  // Three rows of three: one table, no paragraphs.
  const std::vector<TextLine> three = grid(3, {72, 200, 330});
  PageTables found = detect_tables(three);
  ASSERT_EQ(found.tables.size(), 1u);
  EXPECT_EQ(found.tables[0].rows.size(), 3u);
  EXPECT_EQ(texts(found.tables[0].rows[1]), (std::vector<std::string>{"r1c0", "r1c1", "r1c2"}));
  EXPECT_EQ(found.tables[0].columns, (std::vector<double>{72, 200, 330}));
  EXPECT_TRUE(std::all_of(found.used.begin(), found.used.end(), [](bool u) { return u; }));

  // Two rows of two columns are no table; three are.
  EXPECT_TRUE(detect_tables(grid(2, {72, 200})).tables.empty());
  EXPECT_EQ(detect_tables(grid(3, {72, 200})).tables.size(), 1u);
  // One left edge for every line: one cluster, never a table.
  EXPECT_TRUE(detect_tables(grid(5, {72})).tables.empty());

  // A heading above that spans the first two columns: one cell of span 2,
  // the placeholder after it removed.
  std::vector<TextLine> headed = grid(3, {72, 200, 330}, 680);
  headed.insert(headed.begin(), line("Spanning heading", 72, 700, 200));
  found = detect_tables(headed);
  ASSERT_EQ(found.tables.size(), 1u);
  ASSERT_EQ(found.tables[0].rows.size(), 4u);
  EXPECT_EQ(texts(found.tables[0].rows[0]), (std::vector<std::string>{"Spanning heading/2"}));
  // A line in the same row under the span goes on in the spanning cell.
  headed.push_back(line("under", 200, 699, 30));
  found = detect_tables(headed);
  ASSERT_EQ(found.tables.size(), 1u);
  EXPECT_EQ(texts(found.tables[0].rows[0]), (std::vector<std::string>{"Spanning heading under/2"}));
  EXPECT_TRUE(found.used.back());

  // Two lines in one row and column share a cell; a line matching no
  // column stays free.
  std::vector<TextLine> shared = grid(3, {72, 200, 330});
  shared.push_back(line("more", 74, 700));
  shared.push_back(line("stray", 500, 680));
  found = detect_tables(shared);
  ASSERT_EQ(found.tables.size(), 1u);
  EXPECT_EQ(found.tables[0].rows[0][0].text, "r0c0 more");
  EXPECT_FALSE(found.used.back());
}

// Column widths from the columns' starts, never narrower than a cell's
// text on the page with the face allowance, and the margins on both sides.
TEST(Blocks, ColumnsHoldTheirWidestCellAndItsMargins) {
  const auto cell = [](double x0, double width, std::size_t span = 1) {
    TableCell c;
    c.text = "t", c.x0 = x0, c.x1 = x0 + width, c.span = span;
    return c;
  };
  struct Case {
    const char* what;
    std::vector<std::vector<TableCell>> rows;
    std::vector<double> widths;
  } const cases[] = {
      {"narrow cells: the grid", {{cell(72, 40), cell(200, 40), cell(330, 40)}}, {128, 130, 120}},
      {"the last column's text as wide as the table's reach",
       {{cell(72, 40), cell(200, 40), cell(330, 116)}},
       {128, 130, 150}},
      {"a cell wider than its column", {{cell(72, 140), cell(200, 40), cell(330, 40)}}, {178.8, 130, 120}},
      {"a spanning cell widens the last it covers",
       {{cell(72, 40), cell(200, 300, 2)}, {cell(72, 40), cell(200, 40), cell(330, 40)}},
       {128, 130, 240.8}},
      {"an empty cell asks nothing", {{TableCell{}, cell(200, 40), cell(330, 40)}}, {128, 130, 120}},
  };
  for (const Case& c : cases) {
    Table table;
    table.columns = {72, 200, 330};
    table.left = 72, table.right = 450;
    table.rows = c.rows;
    const std::vector<double> widths = column_widths(table);
    ASSERT_EQ(widths.size(), c.widths.size()) << c.what;
    for (std::size_t k = 0; k < widths.size(); ++k) EXPECT_NEAR(widths[k], c.widths[k], 1e-9) << c.what << " " << k;
  }
  // The cell boxes come from the table's lines.
  std::vector<TextLine> lines = grid(3, {72, 200, 330});
  lines[4].x1 = 300;
  const PageTables found = detect_tables(lines);
  ASSERT_EQ(found.tables.size(), 1u);
  EXPECT_EQ(found.tables[0].rows[1][1].x0, 200);
  EXPECT_EQ(found.tables[0].rows[1][1].x1, 300);
}

// Figures set flush right, one to three digits wide, are one column each;
// a note across the columns that ends where the last ends is no figure of
// it, and a label a little above its figures' baseline is in their row.
TEST(Blocks, FiguresSetFlushRightMakeOneColumn) {
  std::vector<TextLine> lines;
  const std::vector<std::vector<std::string>> rows = {{"one", "5", "100"}, {"two", "25", "7"}, {"three", "100", "42"}};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const double y1 = 700 - 20.0 * static_cast<double>(r);
    lines.push_back(line(rows[r][0], 72, y1 + (r == 2 ? 6 : 0)));
    for (std::size_t c = 1; c < 3; ++c) {
      const double width = 5.0 * static_cast<double>(rows[r][c].size());
      lines.push_back(line(rows[r][c], (c == 1 ? 200 : 260) - width, y1, width));
    }
  }
  lines.push_back(line("A note", 72, 640, 188));
  const PageTables found = detect_tables(lines);
  ASSERT_EQ(found.tables.size(), 1u);
  const Table& table = found.tables[0];
  EXPECT_EQ(table.columns.size(), 3u);
  std::vector<std::vector<std::string>> read;
  for (const auto& row : table.rows) read.push_back(texts(row));
  EXPECT_EQ(read, (std::vector<std::vector<std::string>>{
                      {"one", "5", "100"}, {"two", "25", "7"}, {"three", "100", "42"}, {"A note/3"}}));
}

// A one-cell row between two runs joins the upper table only: its text
// must not appear twice.
// Prose whose lines are numbered in the margin is no table of numbers and
// lines, whichever side the numbers stand on; its short lines stay out of
// one too.
TEST(Blocks, NumberedProseLinesAreNoTable) {
  for (const double number_x0 : {40.0, 380.0}) {
    std::vector<TextLine> lines;
    for (int r = 0; r < 12; ++r) {
      const double y1 = 700 - 14.0 * r;
      lines.push_back(line(std::to_string(r + 1), number_x0, y1, 6));
      lines.push_back(line("words of a line of prose " + std::to_string(r), 72, y1, r % 4 == 3 ? 120 : 300));
    }
    EXPECT_TRUE(detect_tables(lines).tables.empty()) << "numbers at " << number_x0;
  }
}

TEST(Blocks, ARowBetweenTwoRunsBelongsToTheUpperOnly) {
  std::vector<TextLine> lines = grid(3, {72, 200, 330}, 700);
  lines.push_back(line("Note across", 72, 640, 200));
  for (TextLine& l : grid(3, {72, 200, 330}, 620)) lines.push_back(l);
  const PageTables found = detect_tables(lines);
  ASSERT_EQ(found.tables.size(), 2u);
  EXPECT_EQ(found.tables[0].rows.size(), 4u);
  EXPECT_EQ(texts(found.tables[0].rows[3]), (std::vector<std::string>{"Note across/2"}));
  EXPECT_EQ(found.tables[1].rows.size(), 3u);
  EXPECT_EQ(found.tables[1].rows[0][0].text, "r0c0");
}

// A paragraph between rows ends the run of rows: the heading above it and
// the notes below it, at matching left edges, are no table around it.
TEST(Blocks, AParagraphBetweenRowsEndsTheTable) {
  TextLine paragraph = line(std::string(300, 'p'), 54, 207, 240, 9);
  paragraph.y0 = 159;
  std::vector<TextLine> lines{
      line("1.", 54, 222, 8),       line("Introduction", 66, 222, 60), paragraph,
      line("PLDI", 54, 100, 30, 7), line("June", 90, 100, 100, 7),     line("Copyright", 54, 90, 200, 7),
      line("Note", 90, 80, 40, 7),  line("More", 66, 70, 40, 7)};
  const PageTables found = detect_tables(lines);
  for (const Table& table : found.tables) {
    for (const auto& row : table.rows) {
      for (const TableCell& cell : row) EXPECT_NE(cell.text, "Introduction");
    }
  }
  EXPECT_FALSE(found.used[1]);
}

// Paragraphs of two columns, the right column's first a little higher than
// the left column's second: column by column, not by their tops; a scan
// under the text goes first and keeps no gap from being seen.
TEST(Blocks, TwoColumnsReadColumnByColumn) {
  const auto paragraph = [](std::string text, double x0, double y1, double height) {
    TextLine l = line(std::move(text), x0, y1, 220, 9);
    l.y0 = y1 - height;
    return l;
  };
  std::vector<Page> pages(1);
  pages[0].lines = {paragraph("Title across both", 72, 760, 20), paragraph("left one", 72, 700, 100),
                    paragraph("right one", 320, 700, 60),        paragraph("right two", 320, 630, 200),
                    paragraph("left two", 72, 590, 240),         paragraph("Footnote across both", 72, 300, 20)};
  pages[0].lines[0].x1 = pages[0].lines[5].x1 = 540;
  PageImage scan;
  scan.x1 = 612;
  scan.y1 = 792;
  pages[0].images.push_back(scan);
  const auto read = [&] {
    std::vector<std::string> order;
    for (const Block& block : blocks(pages)) {
      order.push_back(std::holds_alternative<ParagraphBlock>(block) ? std::get<ParagraphBlock>(block).line->text
                                                                    : "image");
    }
    return order;
  };
  EXPECT_EQ(read(), (std::vector<std::string>{"image", "Title across both", "left one", "left two", "right one",
                                              "right two", "Footnote across both"}));
  // A page of right-to-left script reads its columns from the right, as
  // its page text does.
  pages[0].right_to_left = true;
  EXPECT_EQ(read(), (std::vector<std::string>{"image", "Title across both", "right one", "right two", "left one",
                                              "left two", "Footnote across both"}));
}

TEST(Blocks, ReadingOrderAndPageBreaks) {
  std::vector<Page> empty(2);
  const std::vector<Block> breaks = blocks(empty);
  ASSERT_EQ(breaks.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<PageBreak>(breaks[0]));

  std::vector<Page> pages(1);
  pages[0].lines = grid(3, {72, 200, 330}, 600);
  pages[0].lines.push_back(line("Title", 72, 700));
  PageImage image;
  image.y1 = 500;
  pages[0].images.push_back(image);
  const std::vector<Block> order = blocks(pages);
  ASSERT_EQ(order.size(), 3u);
  ASSERT_TRUE(std::holds_alternative<ParagraphBlock>(order[0]));
  EXPECT_EQ(std::get<ParagraphBlock>(order[0]).line->text, "Title");
  EXPECT_TRUE(std::holds_alternative<Table>(order[1]));
  EXPECT_TRUE(std::holds_alternative<ImageBlock>(order[2]));
}

}  // namespace
}  // namespace vl::office
