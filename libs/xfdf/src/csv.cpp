/*
 * Lines up rows that each name their own columns into one rectangular table, and writes that table
 * as CSV. Column positions are settled over all rows before the first cell is filled. Guarding and
 * quoting happen only on the way to text, so the plain cells stay unaltered.
 */
#include "xfdf/csv.hpp"

#include <unordered_map>

namespace vl::xfdf::csv {

namespace {

// Text a spreadsheet would run as a formula: "=", "+", "-" or "@" after
// leading blanks, or a leading tab or carriage return.
bool looks_like_formula(std::string_view text) {
  if (!text.empty() && (text.front() == '\t' || text.front() == '\r')) return true;
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  const char c = text[first];
  return c == '=' || c == '+' || c == '-' || c == '@';
}

}  // namespace

std::string csv_cell(std::string_view text) {
  std::string cell;
  // The guard comes before the quoting, so the apostrophe lands inside the quotes: =A1,"x" becomes
  // "'=A1,""x""".
  if (looks_like_formula(text)) cell += '\'';
  cell += text;
  if (cell.find_first_of(",\"\n\r") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::vector<std::vector<std::string>> table_cells(const std::vector<TableRow>& rows) {
  std::vector<std::string_view> header;
  std::unordered_map<std::string_view, std::size_t> column_of;
  for (const TableRow& row : rows) {
    for (const auto& pair : row) {
      // header.size() is taken before the push, so a new name gets the index it is about to
      // occupy; a known name changes nothing.
      if (column_of.try_emplace(pair.first, header.size()).second) header.push_back(pair.first);
    }
  }
  std::vector<std::vector<std::string>> table;
  table.reserve(rows.size() + 1);
  table.emplace_back(header.begin(), header.end());
  std::vector<const std::vector<std::string>*> cells;
  for (const TableRow& row : rows) {
    // A row's first pair of a column counts.
    cells.assign(header.size(), nullptr);
    // Walking backwards lets the first pair of a column overwrite later ones. at() finds each name
    // because the loop above entered them all.
    for (auto it = row.rbegin(); it != row.rend(); ++it) cells[column_of.at(it->first)] = &it->second;
    std::vector<std::string>& line = table.emplace_back(header.size());
    for (std::size_t i = 0; i < header.size(); ++i) {
      if (cells[i] == nullptr) continue;
      for (std::size_t v = 0; v < cells[i]->size(); ++v) {
        if (v != 0) line[i] += ", ";
        line[i] += (*cells[i])[v];
      }
    }
  }
  return table;
}

std::string write_table(const std::vector<TableRow>& rows) {
  // Without rows the table is one empty header, and the output is a single line feed.
  const std::vector<std::vector<std::string>> table = table_cells(rows);
  std::string out;
  for (std::size_t line = 0; line < table.size(); ++line) {
    for (std::size_t i = 0; i < table[line].size(); ++i) {
      if (i != 0) out += ',';
      out += csv_cell(table[line][i]);
    }
    out += '\n';
  }
  return out;
}

}  // namespace vl::xfdf::csv
