/*
 * Turns the chosen pages and the settings into sheets with placements, borders and marks.
 * layout_sheets drops page numbers that have no size, checks the paper and passes the remaining
 * list to one_per_sheet, grid, booklet or poster, as the layout variant says. Those four index
 * sizes unchecked, and grid reads the first page, so they rely on that filtering. All four turn
 * the paper through orient_paper. All but poster centre whole pages through place_page; poster
 * builds its own placements because a tile shows just part of a page.
 */
#include "print/layout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/overloaded.hpp"
#include "print/limits.hpp"

namespace vl::print {
namespace {

constexpr double kInset = kPrintableInset;
constexpr double kGutter = 6;
constexpr double kMinPaperSide = 72;
// Pages whose sides differ by no more than this are never turned to suit a
// cell: turning them would change nothing but the reading direction.
constexpr double kSquareTolerance = 1;
// Distances outward from a corner of the printable area: a mark runs from 2 to 16 points away and
// so never touches the corner itself.
constexpr double kCornerMarkStart = 2;
constexpr double kCornerMarkEnd = 16;
constexpr double kCutTick = 8;

using Sheets = std::vector<Sheet>;
using Result = base::Result<Sheets, Error>;

// Infinity would pass the comparison alone, hence the finiteness test. NaN fails both.
bool positive(double x) { return std::isfinite(x) && x > 0; }

Sheet blank_sheet(double width, double height) {
  Sheet sheet;
  sheet.width = width;
  sheet.height = height;
  return sheet;
}

Result one_per_sheet(std::span<const Size> sizes, const std::vector<std::uint64_t>& pages, const Settings& settings,
                     const ScaleMode& mode) {
  if (mode.kind == ScaleMode::Kind::Custom && !positive(mode.percent)) {
    return base::err(Error::invalid("the scale must be more than 0%"));
  }
  Sheets sheets;
  sheets.reserve(pages.size());
  for (const std::uint64_t page : pages) {
    const Size size = sizes[page];
    // With Auto each page picks its own sheet orientation, so one job can mix portrait and
    // landscape sheets.
    const auto [w, h] = orient_paper(settings.paper, settings.orientation, size.width > size.height);
    const double fit = fit_scale(size.width, size.height, w - 2 * kInset, h - 2 * kInset);
    double scale = fit;
    switch (mode.kind) {
      case ScaleMode::Kind::Fit: break;
      // Actual and Custom ignore the fit, so a page may be larger than the printable area or even
      // the sheet; being centred, it then overhangs opposite edges equally.
      case ScaleMode::Kind::Actual: scale = 1; break;
      // A fit of 1.4 gives 1, a fit of 0.8 stays 0.8.
      case ScaleMode::Kind::Shrink: scale = std::min(fit, 1.0); break;
      case ScaleMode::Kind::Custom: scale = mode.percent / 100; break;
    }
    Sheet sheet = blank_sheet(w, h);
    sheet.placements.push_back(place_page(page, size.width, size.height, {0, 0, w, h}, scale, false));
    sheets.push_back(std::move(sheet));
  }
  return sheets;
}

// The cut ticks in the middle of every gutter, on the printable area's edges.
void add_cut_ticks(Sheet& sheet, std::uint64_t columns, std::uint64_t rows, double cw, double ch) {
  const double w = sheet.width;
  const double h = sheet.height;
  for (std::uint64_t i = 1; i < columns; ++i) {
    // With cells 200 wide, measured from the inset, the first ends at 200 and the second starts at
    // 206; 1 × 206 − 3 puts the tick at 203.
    const double x = kInset + static_cast<double>(i) * (cw + kGutter) - kGutter / 2;
    sheet.marks.push_back({x, kInset, x, kInset + kCutTick});
    sheet.marks.push_back({x, h - kInset - kCutTick, x, h - kInset});
  }
  for (std::uint64_t j = 1; j < rows; ++j) {
    // Rows are counted from the top while y grows upward, so half the gutter is added here instead
    // of taken off.
    const double y = h - kInset - static_cast<double>(j) * (ch + kGutter) + kGutter / 2;
    sheet.marks.push_back({kInset, y, kInset + kCutTick, y});
    sheet.marks.push_back({w - kInset - kCutTick, y, w - kInset, y});
  }
}

Result grid(std::span<const Size> sizes, const std::vector<std::uint64_t>& pages, const Settings& settings,
            const NUp& nup) {
  // Each count is bounded before the product is looked at, since two huge counts could wrap around
  // to a small product.
  if (nup.columns == 0 || nup.rows == 0 || nup.columns > kMaxPagesPerSheet || nup.rows > kMaxPagesPerSheet ||
      nup.columns * nup.rows > kMaxPagesPerSheet) {
    return base::err(Error::invalid("invalid number of pages per sheet"));
  }
  const std::uint64_t n = nup.columns * nup.rows;
  // The first page alone decides the orientation hint for a square grid; every sheet of the job
  // then shares one paper and cell size.
  const Size first = sizes[pages.front()];
  std::uint64_t columns = nup.columns;
  std::uint64_t rows = nup.rows;
  bool hint = false;
  // A square grid has nothing to swap. Otherwise landscape paper exchanges columns and rows: 1 × 2
  // under Auto becomes two columns and one row on a landscape sheet, while 3 × 2 under Auto stays
  // as given on portrait paper.
  if (columns == rows) {
    hint = first.width > first.height;
  } else if (settings.orientation == Orientation::Landscape ||
             (settings.orientation == Orientation::Auto && columns < rows)) {
    std::swap(columns, rows);
    hint = true;
  }
  const auto [w, h] = orient_paper(settings.paper, settings.orientation, hint);
  const double c = static_cast<double>(columns);
  const double r = static_cast<double>(rows);
  const double cw = (w - 2 * kInset - kGutter * (c - 1)) / c;
  const double ch = (h - 2 * kInset - kGutter * (r - 1)) / r;
  // Written as a negated comparison so that NaN is refused as well.
  if (!(cw > 0) || !(ch > 0)) return base::err(Error::invalid("the page grid does not fit on the paper"));

  const std::uint64_t count = pages.size();
  // Rounded up: 9 pages at 4 per sheet make (9 + 3) / 4 = 3 sheets.
  const std::uint64_t sheet_count = (count + n - 1) / n;
  const bool cut_and_stack = nup.order == PageOrder::CutAndStack;
  Sheets sheets;
  sheets.reserve(sheet_count);
  for (std::uint64_t s = 0; s < sheet_count; ++s) {
    Sheet sheet = blank_sheet(w, h);
    if (cut_and_stack) add_cut_ticks(sheet, columns, rows, cw, ch);
    for (std::uint64_t k = 0; k < n; ++k) {
      // Cut-and-stack gives each cell position a run of consecutive entries through the pile. With
      // 8 pages, 4 per sheet and 2 sheets, sheet 0 takes entries 0, 2, 4, 6 and sheet 1 takes 1,
      // 3, 5, 7, so the first pile holds 0 and 1 and the next 2 and 3.
      const std::uint64_t entry = cut_and_stack ? k * sheet_count + s : s * n + k;
      if (entry >= count) continue;
      // Row 0 is the top row. On 2 columns by 3 rows, k = 4 lands in column 0, row 2 when filling
      // across, but in column 4 / 3 = 1, row 4 % 3 = 1 when filling down. The reversed orders
      // mirror the column only.
      std::uint64_t column = k % columns;
      std::uint64_t row = k / columns;
      switch (nup.order) {
        case PageOrder::Horizontal:
        case PageOrder::CutAndStack: break;
        case PageOrder::HorizontalReversed: column = columns - 1 - k % columns; break;
        case PageOrder::Vertical:
          column = k / rows;
          row = k % rows;
          break;
        case PageOrder::VerticalReversed:
          column = columns - 1 - k / rows;
          row = k % rows;
          break;
      }
      const double x0 = kInset + static_cast<double>(column) * (cw + kGutter);
      const double y1 = h - kInset - static_cast<double>(row) * (ch + kGutter);
      const cos::Rect cell{x0, y1 - ch, x0 + cw, y1};
      const std::uint64_t page = pages[entry];
      const Size size = sizes[page];
      // The scale divides by both sides, so a zero or non-finite one fails the whole job here.
      if (!positive(size.width) || !positive(size.height)) return base::err(Error::invalid("invalid page size"));
      // A page is turned when its shape and the cell's disagree. A 792 × 612 page in a 250 × 350
      // cell would get scale 0.316 upright and gets 0.408 turned.
      const bool rotate = nup.auto_rotate && (size.width > size.height) != (cw > ch) &&
                          std::abs(size.width - size.height) > kSquareTolerance;
      const double scale =
          rotate ? std::min(cw / size.height, ch / size.width) : std::min(cw / size.width, ch / size.height);
      if (!positive(scale)) return base::err(Error::invalid("page size cannot be scaled to the grid"));
      Placement placement = place_page(page, size.width, size.height, cell, scale, rotate);
      // The border follows the placed page, not the cell, which may be larger.
      if (nup.border) sheet.borders.push_back(placement.matrix.transform_rect(placement.clip));
      sheet.placements.push_back(std::move(placement));
    }
    sheets.push_back(std::move(sheet));
  }
  return sheets;
}

// The orientation setting is not read here: a booklet sheet is always landscape, folded at half
// its width.
Result booklet(std::span<const Size> sizes, const std::vector<std::uint64_t>& pages, const Settings& settings,
               const Booklet& booklet) {
  // Named, not bound: clang 14 cannot capture structured bindings.
  const auto paper = orient_paper(settings.paper, Orientation::Landscape, true);
  const double w = paper.first, h = paper.second;
  // The halves meet at the fold with no inset there, so facing pages can touch.
  const cos::Rect left{kInset, kInset, w / 2, h - kInset};
  const cos::Rect right{w / 2, kInset, w - kInset, h - kInset};
  const std::uint64_t count = pages.size();
  // Every fold sheet holds four slots, so 5 pages make 8 slots, and the last three stay blank.
  const std::uint64_t slots = 4 * ((count + 3) / 4);

  // One side of a fold sheet: the slots shown in its left and right halves.
  const auto side = [&](std::uint64_t on_left, std::uint64_t on_right) {
    // Binding on the right swaps the halves on fronts and backs alike.
    if (booklet.binding == Binding::Right) std::swap(on_left, on_right);
    Sheet sheet = blank_sheet(w, h);
    for (const auto& [slot, half] : {std::pair{on_left, left}, std::pair{on_right, right}}) {
      if (slot >= count) continue;
      const std::uint64_t page = pages[slot];
      const Size size = sizes[page];
      const double scale = fit_scale(size.width, size.height, half.x1 - half.x0, half.y1 - half.y0);
      sheet.placements.push_back(place_page(page, size.width, size.height, half, scale, false));
    }
    return sheet;
  };
  Sheets sheets;
  for (std::uint64_t f = 0; f < slots / 4; ++f) {
    // With 8 slots, counted from 0, the first fold sheet has 7 and 0 on its front and 1 and 6 on
    // its back; the second has 5 and 2, then 3 and 4. Each back directly follows its front.
    if (booklet.sides != BookletSides::BackOnly) sheets.push_back(side(slots - 1 - 2 * f, 2 * f));
    if (booklet.sides != BookletSides::FrontOnly) sheets.push_back(side(2 * f + 1, slots - 2 - 2 * f));
  }
  return sheets;
}

// Marks at the printable area's corners pointing outward into the margin.
void add_corner_marks(Sheet& sheet) {
  const double w = sheet.width;
  const double h = sheet.height;
  for (const auto& [x, y] : {std::pair{kInset, kInset}, std::pair{w - kInset, kInset}, std::pair{kInset, h - kInset},
                             std::pair{w - kInset, h - kInset}}) {
    // The exact comparison works because x and y at the left and lower corners are copies of
    // kInset itself.
    const double dx = x == kInset ? -1 : 1;
    const double dy = y == kInset ? -1 : 1;
    sheet.marks.push_back({x + kCornerMarkStart * dx, y, x + kCornerMarkEnd * dx, y});
    sheet.marks.push_back({x, y + kCornerMarkStart * dy, x, y + kCornerMarkEnd * dy});
  }
}

// Tiles along one side: what the enlarged page needs beyond the overlap, at
// least one; none of a size that cannot be a count.
std::optional<std::uint64_t> tiles_along(double enlarged, double overlap, double step) {
  // n tiles cover n × step + overlap. An enlarged side of 1224 with overlap 18 and step 522 gives
  // 1206 / 522 = 2.31, so 3 tiles.
  const double tiles = std::max(std::ceil((enlarged - overlap) / step), 0.0);
  // Tested while still a double, because converting a NaN or an out-of-range value to an integer
  // is undefined.
  if (!std::isfinite(tiles) || tiles > static_cast<double>(kMaxPosterSheets)) return std::nullopt;
  return std::max<std::uint64_t>(static_cast<std::uint64_t>(tiles), 1);
}

Result poster(std::span<const Size> sizes, const std::vector<std::uint64_t>& pages, const Settings& settings,
              const Poster& poster) {
  if (!positive(poster.tile_scale) || !std::isfinite(poster.overlap) || poster.overlap < 0) {
    return base::err(Error::invalid("invalid tile scale or overlap"));
  }
  const double s = poster.tile_scale / 100;
  // Every page's grid of tiles first, so that the job's size is known
  // before a sheet is made.
  struct Tiles {
    // Paper size, printable area (which is the tile), and the step from one tile to the next,
    // which is the tile less the overlap.
    double w, h, tw, th, sx, sy;
    std::uint64_t columns, rows;
  };
  std::vector<Tiles> grids;
  grids.reserve(pages.size());
  std::uint64_t total = 0;
  for (const std::uint64_t page : pages) {
    const Size size = sizes[page];
    const auto paper = orient_paper(settings.paper, settings.orientation, size.width > size.height);
    const double w = paper.first, h = paper.second;
    const double tw = w - 2 * kInset;
    const double th = h - 2 * kInset;
    const double sx = tw - poster.overlap;
    const double sy = th - poster.overlap;
    // This keeps the step larger than the overlap, so the division by it is sound and no strip of
    // the page falls on more than two neighbouring tiles in a row or column.
    if (std::min(tw, th) <= 2 * poster.overlap) return base::err(Error::invalid("the overlap is larger than the tile"));
    const std::optional<std::uint64_t> columns = tiles_along(size.width * s, poster.overlap, sx);
    const std::optional<std::uint64_t> rows = tiles_along(size.height * s, poster.overlap, sy);
    if (!columns || !rows || *columns * *rows > kMaxPosterSheets) {
      return base::err(
          Error::invalid("the poster would need more than " + std::to_string(kMaxPosterSheets) + " sheets"));
    }
    total += *columns * *rows;
    // Checked after each page, so an oversized job ends before any sheet is allocated.
    if (total > kMaxJobSheets) {
      return base::err(
          Error::invalid("the print job would need more than " + std::to_string(kMaxJobSheets) + " sheets"));
    }
    grids.push_back({w, h, tw, th, sx, sy, *columns, *rows});
  }
  Sheets sheets;
  sheets.reserve(total);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const Size size = sizes[pages[i]];
    const Tiles& t = grids[i];
    for (std::uint64_t r = 0; r < t.rows; ++r) {
      // top and left are in enlarged points. Rows start at the page's top edge and move down, so
      // the sheets come out row by row, left to right.
      const double top = size.height * s - static_cast<double>(r) * t.sy;
      for (std::uint64_t c = 0; c < t.columns; ++c) {
        const double left = static_cast<double>(c) * t.sx;
        Sheet sheet = blank_sheet(t.w, t.h);
        // The clip is divided by s to return to display space, and the matrix scales it back and
        // moves the tile's upper left corner to that of the printable area. With s = 2 and left =
        // 522, display x 261 maps to 522 + kInset − 522 = kInset. Clips of the last row or column
        // may reach beyond the page.
        sheet.placements.push_back({{left / s, (top - t.th) / s, (left + t.tw) / s, top / s},
                                    {s, 0, 0, s, kInset - left, t.h - kInset - top},
                                    pages[i]});
        if (poster.cut_marks) add_corner_marks(sheet);
        sheets.push_back(std::move(sheet));
      }
    }
  }
  return sheets;
}

}  // namespace

NUp NUp::for_pages(std::uint64_t n) {
  NUp nup;
  switch (n) {
    // The default rule would make 2 and 6 wider than tall, as 2 × 1 and 3 × 2; the table keeps
    // them upright for portrait paper.
    case 2: nup.columns = 1, nup.rows = 2; break;
    case 4: nup.columns = 2, nup.rows = 2; break;
    case 6: nup.columns = 2, nup.rows = 3; break;
    case 9: nup.columns = 3, nup.rows = 3; break;
    case 16: nup.columns = 4, nup.rows = 4; break;
    default: {
      // For n = 5 this gives 3 columns and (5 + 2) / 3 = 2 rows; n = 0 gives 1 × 1.
      nup.columns =
          std::max<std::uint64_t>(static_cast<std::uint64_t>(std::ceil(std::sqrt(static_cast<double>(n)))), 1);
      nup.rows = std::max<std::uint64_t>((n + nup.columns - 1) / nup.columns, 1);
    }
  }
  return nup;
}

// The sides are sorted first, so it makes no difference which way round the paper was given. The
// hint counts for Auto only.
std::pair<double, double> orient_paper(const Paper& paper, Orientation orientation, bool landscape_hint) {
  const double short_side = std::min(paper.width, paper.height);
  const double long_side = std::max(paper.width, paper.height);
  const bool landscape = orientation == Orientation::Landscape || (orientation == Orientation::Auto && landscape_hint);
  return landscape ? std::pair{long_side, short_side} : std::pair{short_side, long_side};
}

double fit_scale(double page_width, double page_height, double area_width, double area_height) {
  // A page side of zero, below zero or NaN has no fit, and scale 1 stands in.
  if (!(page_width > 0) || !(page_height > 0)) return 1;
  return std::min(area_width / page_width, area_height / page_height);
}

Placement place_page(std::uint64_t page, double width, double height, const cos::Rect& cell, double scale,
                     bool rotate) {
  const double dw = (rotate ? height : width) * scale;
  const double dh = (rotate ? width : height) * scale;
  const double x = cell.x0 + ((cell.x1 - cell.x0) - dw) / 2;
  const double y = cell.y0 + ((cell.y1 - cell.y0) - dh) / 2;
  // The quarter turn runs counter-clockwise and sends the page's height toward smaller x, so the
  // origin moves right by dw to bring the page back over its cell.
  const content::Matrix matrix =
      rotate ? content::Matrix{0, scale, -scale, 0, x + dw, y} : content::Matrix{scale, 0, 0, scale, x, y};
  return {{0, 0, width, height}, matrix, page};
}

base::Result<std::vector<Sheet>, Error> layout_sheets(std::span<const Size> sizes, const Settings& settings) {
  std::vector<std::uint64_t> pages;
  for (const std::uint64_t page : settings.pages) {
    // Numbers out of range are dropped silently; order and repeats are kept.
    if (page < sizes.size()) pages.push_back(page);
  }
  if (pages.empty()) return base::err(Error(Error::NoPages{}));
  const Paper& paper = settings.paper;
  // NaN would slip past the minimum side comparisons, so finiteness is tested first.
  if (!std::isfinite(paper.width) || !std::isfinite(paper.height) || paper.width < kMinPaperSide ||
      paper.height < kMinPaperSide) {
    return base::err(Error::invalid("invalid paper size"));
  }
  return std::visit(base::Overloaded{
                        [&](const ScaleMode& mode) { return one_per_sheet(sizes, pages, settings, mode); },
                        [&](const NUp& nup) { return grid(sizes, pages, settings, nup); },
                        [&](const Booklet& b) { return booklet(sizes, pages, settings, b); },
                        [&](const Poster& p) { return poster(sizes, pages, settings, p); },
                    },
                    settings.layout);
}

}  // namespace vl::print
