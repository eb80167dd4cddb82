// The flowing form of the export pages that the word-processing, RTF and
// HTML writers take: paragraphs with heading levels, tables found from
// lines that line up in columns, images and page breaks, each page in the
// page text's reading order (column by column, each top to bottom). Pure
// functions; the blocks borrow the pages' lines and images.
#pragma once

#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "office/page.hpp"

namespace vl::office {

struct TableCell {
  std::string text;
  double size = 11;
  Colour colour{};
  std::size_t span = 1;
  bool bold = false;
  bool italic = false;
  double x0 = 0, x1 = 0;  // where its text stands on the page, left and right
  bool operator==(const TableCell&) const = default;
};

struct Table {
  std::vector<double> columns;  // where each column starts, ascending; 2 to 63
  std::vector<std::vector<TableCell>> rows;
  double left = 0, bottom = 0, right = 0, top = 0;
};

// Columns a table may have.
inline constexpr std::size_t kMaxTableColumns = 63;
// What a word processor leaves free inside a cell on the left and on the
// right, in points, when the table names no cell margins.
inline constexpr double kCellMargin = 5.4;

// A word processor sets the cells in its own default face, which runs up
// to about a fifth wider than the page's (Noto Sans or DejaVu Sans for
// Helvetica): a cell is given that much more room than its text takes on
// the page.
inline constexpr double kFaceAllowance = 1.2;

// Each column's width in points: from its start to the next column's (the
// last to the table's right edge), widened so that the text of every cell
// fits, as wide as it stands on the page with the face allowance, and the
// cell margins on both sides; a cell over several columns widens the last
// of them; then, when they add up to more than max_width (the text width
// of the page the table is set on), all narrowed in proportion to fit it.
std::vector<double> column_widths(const Table& table, double max_width = HUGE_VAL);

struct ParagraphBlock {
  const TextLine* line = nullptr;
  int level = 0;  // 0 body text, 1 or 2 a heading
};
struct ImageBlock {
  const PageImage* image = nullptr;
};
struct PageBreak {};

using Block = std::variant<ParagraphBlock, Table, ImageBlock, PageBreak>;

// The size most of the text is set in (by bytes), to half points; 11
// without lines.
double body_size(std::span<const Page> pages);
int heading_level(const TextLine& line, double body);

struct PageTables {
  std::vector<Table> tables;
  std::vector<bool> used;  // per line: a table took it
};
PageTables detect_tables(std::span<const TextLine> lines);

std::vector<Block> blocks(std::span<const Page> pages);

}  // namespace vl::office
