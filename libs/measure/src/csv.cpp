/*
 * Builds the table as one string, passing each free-text field through csv_cell and writing
 * numbers and kind names bare, as they hold no comma or quote.
 */
#include "measure/csv.hpp"

namespace vl::measure {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A spreadsheet reads these as the start of a formula.
bool needs_guard(std::string_view text) {
  // A leading tab or carriage return is guarded whatever follows it.
  if (!text.empty() && (text.front() == '\t' || text.front() == '\r')) return true;
  std::size_t i = 0;
  while (i < text.size() && is_space(text[i])) ++i;
  // Leading white space does not hide a formula: "  =1" is guarded, while blank text is not.
  if (i == text.size()) return false;
  const char c = text[i];
  return c == '=' || c == '+' || c == '-' || c == '@';
}

}  // namespace

std::string csv_cell(std::string_view text) {
  std::string cell = "\"";
  if (needs_guard(text)) cell += '\'';
  for (char c : text) {
    // A quote inside a cell is doubled, so 5" becomes "5""".
    if (c == '"') cell += '"';
    cell += c;
  }
  cell += '"';
  return cell;
}

std::string export_csv(std::span<const Measurement> measurements) {
  std::string out = "Page,Index,Type,Value,Unit,Label,Author,Scale\r\n";
  for (const Measurement& m : measurements) {
    // Stored positions start at 0, the printed ones at 1.
    out += std::to_string(m.page + 1) + ',' + std::to_string(m.index + 1) + ',';
    out += kind_name(m.reading.kind);
    out += ',' + shortest_decimal(m.reading.value) + ',' + csv_cell(m.reading.unit) + ',' + csv_cell(m.label) + ',' +
           csv_cell(m.author) + ',' + csv_cell(m.scale.ratio) + "\r\n";
  }
  return out;
}

}  // namespace vl::measure
