// The spreadsheet export: one worksheet per page ("Page 1", "Page 2", ...),
// a table found on the page (blocks.hpp) as its rows, each cell in its
// column, where the table's top stands; the other lines a row per band of
// lines that share a top or whose baselines differ by less than a line's
// size, one inline-string cell per line from column A, left to right; and
// a table of texts as one worksheet. No styles, shared strings or images.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "office/page.hpp"

namespace vl::office {

// Most characters a cell keeps; the engine refuses longer texts first.
inline constexpr std::size_t kMaxCellChars = 32767;
// Column XFD, the last a worksheet has; lines past it are left out.
inline constexpr std::size_t kMaxColumns = 16384;

// The package's bytes; only the ZIP writer's refusals fail it.
base::Result<base::ByteVec, std::string> to_xlsx(std::span<const Page> pages);

// A table as one worksheet ("Sheet1"): a row per entry, its cells from
// column A (an empty cell left out, the others keeping their columns).
base::Result<base::ByteVec, std::string> table_to_xlsx(std::span<const std::vector<std::string>> rows);

// 1 is A, 26 is Z, 27 is AA, 16384 is XFD.
std::string column_letters(std::size_t column);

}  // namespace vl::office
