// SpreadsheetML parts of the spreadsheet export. Every part is one line of
// markup without an XML declaration; [Content_Types].xml comes first, as
// package readers look for it there.
#include "office/xlsx.hpp"

#include <algorithm>
#include <cmath>
#include <compare>

#include "base/utf8.hpp"
#include "office/blocks.hpp"
#include "office/line_runs.hpp"
#include "office/zip.hpp"
#include "package.hpp"

namespace vl::office {
namespace {

constexpr std::string_view kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

std::string sheet_name(std::size_t n) { return "xl/worksheets/sheet" + std::to_string(n) + ".xml"; }

// Controls removed, cut after kMaxCellChars characters, escaped.
std::string cell_text(std::string_view text) {
  std::string kept;
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size() && count < kMaxCellChars;) {
    const std::size_t start = at;
    const char32_t c = base::utf8::next_char(text, at);
    if (c < 0x20 && c != U'\t' && c != U'\n' && c != U'\r') continue;
    kept.append(text.substr(start, at - start));
    ++count;
  }
  return xml_escape(kept);
}

// Rows from 1, cells from column A; empty cells are left out, so the
// others keep their columns.
std::string table_worksheet(std::span<const std::vector<std::string>> rows) {
  std::string out = "<worksheet xmlns=\"" + std::string(kMainNs) + "\"><sheetData>";
  for (std::size_t row = 1; row <= rows.size(); ++row) {
    out += "<row r=\"" + std::to_string(row) + "\">";
    const std::vector<std::string>& cells = rows[row - 1];
    for (std::size_t column = 1; column <= std::min(cells.size(), kMaxColumns); ++column) {
      if (cells[column - 1].empty()) continue;
      out += "<c r=\"" + column_letters(column) + std::to_string(row) +
             "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + cell_text(cells[column - 1]) + "</t></is></c>";
    }
    out += "</row>";
  }
  return out + "</sheetData></worksheet>";
}

// A sheet row: its cells from column A, an empty one left out.
struct SheetRow {
  double top = 0;
  std::vector<std::string> cells;
};

// Rows of lines that share a top, or a baseline within a line's size, each
// line a cell from column A, left to right.
void band_rows(std::vector<const TextLine*> lines, std::vector<SheetRow>& out) {
  std::stable_sort(lines.begin(), lines.end(), [](const TextLine* a, const TextLine* b) {
    if (const auto order = std::strong_order(b->y1, a->y1); order != 0) return order < 0;
    return std::strong_order(a->x0, b->x0) < 0;
  });
  std::vector<std::vector<const TextLine*>> bands;
  for (const TextLine* line : lines) {
    const TextLine* first = bands.empty() ? nullptr : bands.back().front();
    const bool same_top = first != nullptr && std::abs(first->y1 - line->y1) <= std::max(line->size, 4.0) * 0.5;
    const bool same_baseline = first != nullptr && std::abs(first->y0 - line->y0) < std::min(first->size, line->size);
    if (!same_top && !same_baseline) bands.emplace_back();
    bands.back().push_back(line);
  }
  for (std::vector<const TextLine*>& band : bands) {
    SheetRow row{band.front()->y1, {}};
    std::stable_sort(band.begin(), band.end(),
                     [](const TextLine* a, const TextLine* b) { return std::strong_order(a->x0, b->x0) < 0; });
    for (const TextLine* line : band) row.cells.push_back(line->text);
    out.push_back(std::move(row));
  }
}

// A table's rows, each cell in its column (a cell over several columns in
// the first of them).
void table_rows(const Table& table, std::vector<SheetRow>& out) {
  for (const std::vector<TableCell>& row : table.rows) {
    SheetRow sheet_row{table.top, {}};
    for (const TableCell& cell : row) {
      sheet_row.cells.push_back(cell.text);
      sheet_row.cells.resize(sheet_row.cells.size() + cell.span - 1);
    }
    out.push_back(std::move(sheet_row));
  }
}

std::string worksheet(const Page& page) {
  // Tables are found among the paragraphs, as the flowing formats find
  // them: the lines of a column of prose are no table's rows.
  const std::vector<std::vector<std::size_t>> paragraphs = paragraph_lines(page.lines);
  const PageTables found = detect_tables(join_paragraph_lines(page.lines));
  std::vector<const TextLine*> lines;
  for (std::size_t p = 0; p < paragraphs.size(); ++p) {
    if (found.used[p]) continue;
    for (const std::size_t l : paragraphs[p]) lines.push_back(&page.lines[l]);
  }
  std::vector<SheetRow> rows;
  band_rows(std::move(lines), rows);
  for (const Table& table : found.tables) table_rows(table, rows);
  // A table's rows stay together where its top stands.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const SheetRow& a, const SheetRow& b) { return std::strong_order(b.top, a.top) < 0; });
  std::vector<std::vector<std::string>> cells;
  for (SheetRow& row : rows) cells.push_back(std::move(row.cells));
  return table_worksheet(cells);
}

std::string content_types(std::size_t sheets) {
  std::string out = detail::content_types_start() +
                    "<Override PartName=\"/xl/workbook.xml\" "
                    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
  for (std::size_t n = 1; n <= sheets; ++n) {
    out += "<Override PartName=\"/" + sheet_name(n) +
           "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
  }
  return out + "</Types>";
}

// Sheets named "{prefix}{n}".
std::string workbook(std::size_t sheets, std::string_view prefix) {
  std::string out = "<workbook xmlns=\"" + std::string(kMainNs) + "\" xmlns:r=\"" +
                    std::string(detail::kRelationshipsNs) + "\"><sheets>";
  for (std::size_t n = 1; n <= sheets; ++n) {
    const std::string id = std::to_string(n);
    out += "<sheet name=\"" + std::string(prefix) + id + "\" sheetId=\"" + id + "\" r:id=\"rId" + id + "\"/>";
  }
  return out + "</sheets></workbook>";
}

std::string workbook_rels(std::size_t sheets) {
  std::string items;
  for (std::size_t n = 1; n <= sheets; ++n) {
    const std::string id = std::to_string(n);
    items += detail::relationship("rId" + id, "worksheet", "worksheets/sheet" + id + ".xml");
  }
  return detail::relationships_part(items);
}

}  // namespace

std::string column_letters(std::size_t column) {
  std::string letters;
  for (; column > 0; column = (column - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
  return letters;
}

namespace {

// The package around worksheets already made, sheets named "{prefix}{n}".
base::Result<base::ByteVec, std::string> package(std::span<const std::string> sheets, std::string_view prefix) {
  zip::ZipWriter writer;
  const auto add = [&](std::string_view name, const std::string& xml) {
    return writer.add(name, base::as_bytes(xml), true);
  };
  VL_CHECK(add("[Content_Types].xml", content_types(sheets.size())));
  for (std::size_t n = 1; n <= sheets.size(); ++n) VL_CHECK(add(sheet_name(n), sheets[n - 1]));
  VL_CHECK(add("xl/workbook.xml", workbook(sheets.size(), prefix)));
  VL_CHECK(add("xl/_rels/workbook.xml.rels", workbook_rels(sheets.size())));
  VL_CHECK(add("_rels/.rels",
               detail::relationships_part(detail::relationship("rId1", "officeDocument", "xl/workbook.xml"))));
  return std::move(writer).finish();
}

}  // namespace

base::Result<base::ByteVec, std::string> to_xlsx(std::span<const Page> pages) {
  std::vector<std::string> sheets;
  sheets.reserve(pages.size());
  for (const Page& page : pages) sheets.push_back(worksheet(page));
  return package(sheets, "Page ");
}

base::Result<base::ByteVec, std::string> table_to_xlsx(std::span<const std::vector<std::string>> rows) {
  const std::string sheet = table_worksheet(rows);
  return package(std::span(&sheet, 1), "Sheet");
}

}  // namespace vl::office
