/*
 * Turns hand-placed text lines or rows of strings into a workbook package, writes it to a scratch
 * directory and has Python read it back, so the result is judged by a reader independent of the
 * writer. The printed cell references pin where a text landed, and the printed text pins what
 * survived. A script reports trouble by raising, which fails the run and shows its error output.
 * Without python3 the conversion still runs and only the reading back is skipped.
 */
#include "office/xlsx.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::office {
namespace {

// The width is 50 whatever the text, so "first" at 72 spans 72 to 122. y1 is the upper edge and y0
// lies size below it, which lets a test set the vertical overlap of two lines through y1 and size
// alone.
TextLine line(std::string text, double x0, double y1, double size = 10) {
  TextLine l;
  l.text = std::move(text);
  l.x0 = x0;
  l.x1 = x0 + 50;
  l.y1 = y1;
  l.y0 = y1 - size;
  l.size = size;
  return l;
}

TEST(Xlsx, ColumnLettersAreBijectiveBase26) {
  // Columns count from 1 and no letter stands for zero, hence Z is followed by AA. XFD is 24*676 +
  // 6*26 + 4 = 16384.
  const std::pair<std::size_t, const char*> cases[] = {{1, "A"},   {26, "Z"},    {27, "AA"},
                                                       {52, "AZ"}, {703, "AAA"}, {16384, "XFD"}};
  for (const auto& [column, letters] : cases) EXPECT_EQ(column_letters(column), letters) << column;
}

// Python reads the package back: every part parses, [Content_Types].xml
// first, the sheets, and each sheet's cells (reference=text) in order.
TEST(Xlsx, RowsFollowBandsAndCellsFollowLines) {
  std::vector<Page> pages(2);
  // The lines are out of reading order on purpose. "first" and "second" are 1 apart at size 10 and
  // share row 1, while "third", 10 lower, starts row 2. The tiny lines are 2.1 apart at size 2, so
  // they stay in separate rows: closeness has to be judged against the text size, not by a fixed
  // distance.
  pages[0].lines = {line("third", 72, 690),      line("second", 300, 699),     line("first", 72, 700),
                    line("tiny a", 72, 500, 2),  line("tiny b", 72, 497.9, 2), line("feed\fgone, line\nkept", 72, 400),
                    line("a<b & \"c\"", 72, 300)};
  // These lines start 10 apart but are 50 wide, so they overlap their neighbours and must still
  // get a column each. There are 27 of them to carry the references past Z to AA.
  for (int i = 0; i < 27; ++i) pages[0].lines.push_back(line("c" + std::to_string(i), 10.0 * i, 100));
  // pages[1] has no lines.
  const base::ByteVec package = to_xlsx(pages).value();
  if (!testkit::tool_available("python3")) GTEST_SKIP() << "python3 is not installed";
  const testkit::ScratchDir dir;
  ASSERT_TRUE(testkit::write_file(dir / "book.xlsx", package));
  // ET.fromstring raises on a part that is not well-formed, and looking up m:is/m:t raises for a
  // cell without an inline string. Either one ends the script with an error.
  const std::string script = R"(import sys, zipfile
import xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1]); assert z.testzip() is None
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
for n in z.namelist(): ET.fromstring(z.read(n))
print('|'.join(z.namelist()))
wb = ET.fromstring(z.read('xl/workbook.xml'))
print('|'.join('%s/%s' % (s.get('name'), s.get('sheetId')) for s in wb.find('m:sheets', ns)))
for i in (1, 2):
    ws = ET.fromstring(z.read('xl/worksheets/sheet%d.xml' % i))
    print('|'.join('%s=%s' % (c.get('r'), c.find('m:is/m:t', ns).text) for c in ws.iter('{%s}c' % ns['m'])))
)";
  // With -c, sys.argv[0] is "-c" itself, so the workbook's path arrives as sys.argv[1].
  const auto run = testkit::run_tool({"python3", "-c", script, (dir / "book.xlsx").string()});
  ASSERT_TRUE(run.ok()) << run.err;
  std::istringstream out(run.out);
  std::string entries, sheets, first, second;
  std::getline(out, entries);
  std::getline(out, sheets);
  std::getline(out, first, '\x01');  // the rest: the line feed kept in a cell spans lines
  EXPECT_EQ(entries,
            "[Content_Types].xml|xl/worksheets/sheet1.xml|xl/worksheets/sheet2.xml|xl/workbook.xml|"
            "xl/_rels/workbook.xml.rels|_rels/.rels");
  EXPECT_EQ(sheets, "Page 1/1|Page 2/2");
  std::string expected = "A1=first|B1=second|A2=third|A3=tiny a|A4=tiny b|A5=feedgone, line\nkept|A6=a<b & \"c\"";
  // column_letters counts from 1 and i from 0: i = 0 gives A7=c0 and i = 26 gives AA7=c26.
  for (int i = 0; i < 27; ++i) expected += "|" + column_letters(i + 1) + "7=c" + std::to_string(i);
  EXPECT_EQ(first, expected + "\n\n");  // and the empty second sheet
  // A second XML parser checks the parts where it can. Both tools are needed, because xmllint
  // reads the files that unzip unpacks.
  if (testkit::tool_available("xmllint") && testkit::tool_available("unzip")) {
    ASSERT_TRUE(testkit::run_tool({"unzip", "-q", "-d", (dir / "x").string(), (dir / "book.xlsx").string()}).ok());
    for (const char* part : {"[Content_Types].xml", "xl/worksheets/sheet1.xml", "xl/workbook.xml",
                             "xl/_rels/workbook.xml.rels", "_rels/.rels"}) {
      EXPECT_TRUE(testkit::run_tool({"xmllint", "--noout", (dir / "x" / part).string()}).ok()) << part;
    }
  }
}

// A table's cells keep their columns past an empty one, and stay text
// however they start.
TEST(Xlsx, ATableIsOneSheetWithARowPerEntry) {
  // The rows cover an empty string in the middle and at the start, a text that looks like a
  // formula, characters XML must escape, and a row with no entries.
  const std::vector<std::vector<std::string>> rows = {
      {"Name", "Total", "Note"}, {"Ada", "", "=1+1"}, {"", "3", "a & <b>"}, {}};
  const base::ByteVec package = table_to_xlsx(rows).value();
  if (!testkit::tool_available("python3")) GTEST_SKIP() << "python3 is not installed";
  const testkit::ScratchDir dir;
  ASSERT_TRUE(testkit::write_file(dir / "table.xlsx", package));
  // The cell type is printed next to the text because "=1+1" or "3" could read the same from a
  // formula or number cell. Only the type shows that they were stored as strings.
  const std::string script = R"(import sys, zipfile
import xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1]); assert z.testzip() is None
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
wb = ET.fromstring(z.read('xl/workbook.xml'))
print('|'.join(s.get('name') for s in wb.find('m:sheets', ns)))
ws = ET.fromstring(z.read('xl/worksheets/sheet1.xml'))
for row in ws.iter('{%s}row' % ns['m']):
    print(row.get('r') + ':' + '|'.join('%s=%s/%s' % (c.get('r'), c.get('t'), c.find('m:is/m:t', ns).text) for c in row))
)";
  const auto run = testkit::run_tool({"python3", "-c", script, (dir / "table.xlsx").string()});
  ASSERT_TRUE(run.ok()) << run.err;
  // An empty string writes no cell but still uses up its column, so row 2 goes from A2 to C2 and
  // row 3 begins at B3. The row without entries is still written, as row 4.
  EXPECT_EQ(run.out,
            "Sheet1\n"
            "1:A1=inlineStr/Name|B1=inlineStr/Total|C1=inlineStr/Note\n"
            "2:A2=inlineStr/Ada|C2=inlineStr/=1+1\n"
            "3:B3=inlineStr/3|C3=inlineStr/a & <b>\n"
            "4:\n");
}

// A table's cells keep their columns where a row has none in one, and a
// label a little above its figures, set flush right, is in their row.
TEST(Xlsx, TableCellsKeepTheirColumns) {
  std::vector<Page> pages(1);
  const auto figure = [](std::string text, double right, double y1) {
    // Five units per character place the left edge: "Qty" ending at 215 starts at 200, "4" at 210.
    // The text is copied into the call, not moved, because another argument of the same call reads
    // its size.
    TextLine l = line(text, right - 5.0 * static_cast<double>(text.size()), y1);
    // line() has set x1 to x0 + 50, which would end "Qty" at 250 and spoil the shared right edge.
    l.x1 = right;
    return l;
  };
  // "Apples" has no quantity, so its cost must skip column B. "Total" is 5 above "4.30", half the
  // text size, and the two must still form one row.
  pages[0].lines = {line("Item", 72, 700),    figure("Qty", 215, 700),         figure("Cost", 320, 700),
                    line("Apples", 72, 680),  figure("3.20", 320, 680),        line("Pears", 72, 660),
                    figure("4", 215, 660),    figure("1.10", 320, 660),        line("Total", 72, 645),
                    figure("4.30", 320, 640), line("Below the table", 72, 500)};
  const base::ByteVec package = to_xlsx(pages).value();
  if (!testkit::tool_available("python3")) GTEST_SKIP() << "python3 is not installed";
  const testkit::ScratchDir dir;
  ASSERT_TRUE(testkit::write_file(dir / "book.xlsx", package));
  const std::string script = R"(import sys, zipfile
import xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
ws = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml'))
print('|'.join('%s=%s' % (c.get('r'), c.find('m:is/m:t', ns).text) for c in ws.iter('{%s}c' % ns['m'])))
)";
  const auto run = testkit::run_tool({"python3", "-c", script, (dir / "book.xlsx").string()});
  ASSERT_TRUE(run.ok()) << run.err;
  EXPECT_EQ(run.out,
            "A1=Item|B1=Qty|C1=Cost|A2=Apples|C2=3.20|A3=Pears|B3=4|C3=1.10|A4=Total|C4=4.30|A5=Below the table\n");
}

TEST(Xlsx, CellsKeepAtMost32767CharactersAndRowsAtMostXfd) {
  std::vector<Page> pages(1);
  // The long text sits alone in row 1. The lines at 500 form row 2 and number five more than
  // kMaxColumns, so the row has to be cut short.
  pages[0].lines.push_back(line(std::string(40000, 'x'), 0, 700));
  for (std::size_t i = 0; i < kMaxColumns + 5; ++i)
    pages[0].lines.push_back(line("y", 1 + static_cast<double>(i), 500));
  const base::ByteVec package = to_xlsx(pages).value();
  if (!testkit::tool_available("python3")) GTEST_SKIP() << "python3 is not installed";
  const testkit::ScratchDir dir;
  ASSERT_TRUE(testkit::write_file(dir / "book.xlsx", package));
  // cells[0][0][0] goes by position from the first cell to its inline string and on to the text
  // element.
  const std::string script = R"(import sys, zipfile
import xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1])
ws = ET.fromstring(z.read('xl/worksheets/sheet1.xml'))
cells = list(ws.iter('{http://schemas.openxmlformats.org/spreadsheetml/2006/main}c'))
print(len(cells[0][0][0].text), len(cells), cells[-1].get('r'))
)";
  const auto run = testkit::run_tool({"python3", "-c", script, (dir / "book.xlsx").string()});
  ASSERT_TRUE(run.ok()) << run.err;
  // The count is one cell in row 1 plus 16384 in row 2, A2 to XFD2.
  EXPECT_EQ(run.out, "32767 16385 XFD2\n");
}

}  // namespace
}  // namespace vl::office
