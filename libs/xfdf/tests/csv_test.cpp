/*
 * Checks the quoting of single cells and the layout of whole tables against literal text, then has
 * Python's csv module read a written table back, a test that is skipped where python3 is missing.
 */
#include "xfdf/csv.hpp"

#include <gtest/gtest.h>

#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::xfdf::csv {
namespace {

TEST(CsvTable, HeaderInOrderOfFirstAppearance) {
  // The second row adds the column note, which the first leaves empty. Several values are joined
  // as "b, c", and a key repeated within a row counts only the first time.
  const std::vector<TableRow> rows = {
      {{"page", {"1"}}, {"text", {"a"}}},
      {{"text", {"b", "c"}}, {"note", {}}, {"text", {"ignored"}}},
  };
  EXPECT_EQ(write_table(rows), "page,text,note\n1,a,\n,\"b, c\",\n");
  EXPECT_EQ(write_table({}), "\n");
}

// The guarding apostrophe goes inside the quotes when a cell needs both. A sign further in, as in
// a=b, is left alone.
TEST(CsvTable, CellsAreQuotedAndFormulasGuarded) {
  const std::pair<const char*, const char*> cases[] = {
      {"plain", "plain"},
      {"a\rb", "\"a\rb\""},  // a carriage return alone is quoted here
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
      {"  +1", "'  +1"},  // after leading blanks
      {"-2", "'-2"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tx", "'\tx"},
      {"\rx", "\"'\rx\""},
      {"a=b", "a=b"},
  };
  for (const auto& [text, cell] : cases) EXPECT_EQ(csv_cell(text), cell) << text;
}

TEST(CsvTable, PythonReadsItBackCellForCell) {
  if (!testkit::tool_available("python3")) GTEST_SKIP() << "python3 is not installed";
  const std::vector<TableRow> rows = {
      {{"name", {"O\"Brien, Pat"}}, {"note", {"line 1\nline 2"}}},
      {{"name", {"=1+1"}}, {"note", {"\xC3\xA9t\xC3\xA9"}}},
  };
  testkit::ScratchDir dir;
  const std::string table = write_table(rows);
  ASSERT_TRUE(testkit::write_file(dir / "report.csv", base::as_bytes(table)));
  const auto result = testkit::run_tool(
      {"python3", "-c",
       "import csv,sys,json\nprint(json.dumps(list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))))",
       (dir / "report.csv").string()});
  ASSERT_TRUE(result.ok()) << result.err;
  EXPECT_EQ(result.out,
            "[[\"name\", \"note\"], [\"O\\\"Brien, Pat\", \"line 1\\nline 2\"], [\"'=1+1\", \"\\u00e9t\\u00e9\"]]\n");
}

}  // namespace
}  // namespace vl::xfdf::csv
