// A table of values from several files as CSV, for spreadsheets.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vl::xfdf::csv {

// Column name and values; rows need not share columns or their order.
using TableRow = std::vector<std::pair<std::string, std::vector<std::string>>>;

// A header of every column name in order of first appearance, then one
// line per row (a row's first pair of a column counts; values joined by
// ", "). Cells that a spreadsheet would take as a formula get a leading
// apostrophe.
std::string write_table(const std::vector<TableRow>& rows);
// The same table as cells: the header row, then one row per given row,
// every row as wide as the header, values joined by ", " and left as they
// are (no formula guard: only CSV needs one).
std::vector<std::vector<std::string>> table_cells(const std::vector<TableRow>& rows);

// One cell: quoted when it holds a comma, a double quote, a line feed or
// a carriage return; formula-like text guarded as write_table says.
std::string csv_cell(std::string_view text);

}  // namespace vl::xfdf::csv
