// Reading order and table detection: column clusters of lines' left edges,
// rows of lines that overlap in height, runs of rows that name two columns
// or more, and a spanning heading or note above or below a run; then the
// page's paragraphs, tables and images in the page text's reading order.
#include "office/blocks.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <optional>
#include <utility>

#include "base/utf8.hpp"
#include "prose_width.hpp"
#include "reading_box.hpp"

namespace vl::office {
namespace {

// Turns positioned text lines and images into a list of paragraphs, tables, pictures and page
// breaks. blocks takes the body size from the whole document, then runs detect_tables page by
// page: left edges become clusters, lines become rows, and runs of rows go to build_table. The two
// stages share the used flags: build_table sets one when a line's text goes into a cell, and
// blocks makes paragraphs of the lines left unset, so no text comes out twice. Paragraph and image
// blocks point into the caller's pages, which must outlive the list. Page coordinates grow
// upwards, so y1 is a line's top.
constexpr double kNear = 4;

// A distance of exactly 4 counts as near, and a NaN never does. Nearness does not carry over: 10
// and 14 are near, 14 and 18 are near, 10 and 18 are not.
bool near(double a, double b) { return std::abs(a - b) <= kNear; }

bool is_cell_line(const TextLine& line, double text_width) {
  // A line box taller than five times its size cannot be a cell: at size 10 the limit is a height
  // of 50.
  return line.y1 - line.y0 <= 5 * line.size && !detail::is_prose(line, text_width) &&
         !base::utf8::trim(line.text).empty();
}

// Lines that overlap in half their height, or whose baselines differ by
// less than a line's size (a label set a little above its figures).
bool same_row(const TextLine& a, const TextLine& b) {
  return std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > 0.5 * std::min(a.y1 - a.y0, b.y1 - b.y0) ||
         std::abs(a.y0 - b.y0) < std::min(a.size, b.size);
}

// While clusters are gathered, x is the mean of the members' left edges; merge_flush_right
// replaces it by the leftmost edge in the clusters it joins.
struct Cluster {
  double x = 0;
  std::size_t members = 0;
};

using Row = std::vector<std::pair<std::size_t, std::size_t>>;  // (cluster, line)

// detect_tables fills this before the row helpers use it. The clusters must stay ascending in x,
// since column_at searches them by halves.
struct Detection {
  std::span<const TextLine> lines;
  std::vector<Cluster> clusters;
  // An index into the kept clusters above. It stays unset for a line that is no cell and for one
  // whose cluster had a single member.
  std::vector<std::optional<std::size_t>> member_of;  // per line

  // Where the line's column starts: its cluster's, else its own left edge.
  double anchor(std::size_t l) const { return member_of[l] ? clusters[*member_of[l]].x : lines[l].x0; }

  std::optional<std::size_t> column_at(double x) const {
    // Finds the first cluster not more than 4 to the left of x. With clusters at 50 and 120, x =
    // 53 finds 50 and is near it; x = 60 finds 120, which is too far, so there is no column.
    const auto it = std::lower_bound(clusters.begin(), clusters.end(), x - kNear,
                                     [](const Cluster& c, double v) { return c.x < v; });
    if (it == clusters.end() || !near(it->x, x)) return std::nullopt;
    return static_cast<std::size_t>(it - clusters.begin());
  }

  // The kept clusters' positions of the lines, ascending, thinned.
  std::vector<double> columns_of(const std::vector<std::size_t>& line_indices) const {
    std::vector<double> xs;
    for (const std::size_t l : line_indices) {
      if (member_of[l]) xs.push_back(clusters[*member_of[l]].x);
    }
    // strong_order ranks NaN too, so the sort has a valid ordering whatever the coordinates are.
    std::stable_sort(xs.begin(), xs.end(), [](double a, double b) { return std::strong_order(a, b) < 0; });
    std::vector<double> kept;
    for (const double x : xs) {
      // A cluster comes up once for each of its lines, so 50, 50, 120 is thinned to 50, 120. The
      // comparison with the last kept value relies on the sort.
      if (kept.empty() || !near(kept.back(), x)) kept.push_back(x);
    }
    return kept;
  }
};

// The line overlaps the row's lines sideways.
bool spans_row(std::span<const TextLine> lines, const Row& row, const TextLine& line) {
  return std::any_of(row.begin(), row.end(), [&](const auto& cell) {
    const TextLine& other = lines[cell.second];
    return line.x0 < other.x1 && other.x0 < line.x1;
  });
}

std::vector<std::size_t> lines_of(const std::vector<const Row*>& rows) {
  std::vector<std::size_t> out;
  for (const Row* row : rows) {
    for (const auto& [cluster, line] : *row) out.push_back(line);
  }
  // Sorted first because unique drops only neighbouring duplicates.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Two lines in one column count once, so lines stacked in a single column do not make a row of a
// table run.
std::size_t distinct_columns(const Row& row) {
  std::vector<std::size_t> seen;
  for (const auto& [cluster, line] : row) {
    if (std::find(seen.begin(), seen.end(), cluster) == seen.end()) seen.push_back(cluster);
  }
  return seen.size();
}

// Later columns lying strictly inside the line, less its margins.
std::size_t columns_inside(const std::vector<double>& columns, std::size_t from, const TextLine& line) {
  std::size_t n = 0;
  // Adds 1 for each match. For a line from 50 to 200 the open range is 54 to 196: columns at 120
  // and 190 count, while 50 and 198 do not.
  for (std::size_t k = from; k < columns.size(); ++k) n += columns[k] > line.x0 + kNear && columns[k] < line.x1 - kNear;
  return n;
}

// Figures set flush right start where their widths leave them: clusters of
// left edges whose lines all end at one right edge are one column, starting
// at its leftmost line. The clusters stay in the order of their starts.
void merge_flush_right(std::span<const TextLine> lines, std::vector<Cluster>& all,
                       std::vector<std::vector<std::size_t>>& members) {
  std::vector<std::pair<double, std::size_t>> ends;  // (right edge, cluster) of clusters with one
  for (std::size_t c = 0; c < all.size(); ++c) {
    double low = HUGE_VAL, high = -HUGE_VAL;
    for (const std::size_t l : members[c]) low = std::min(low, lines[l].x1), high = std::max(high, lines[l].x1);
    // A cluster takes part only if its lines' right edges lie within 4 of each other; ragged text
    // drops out here.
    if (high - low <= kNear) ends.emplace_back(high, c);
  }
  std::stable_sort(ends.begin(), ends.end(),
                   [](const auto& a, const auto& b) { return std::strong_order(a.first, b.first) < 0; });
  std::vector<std::optional<std::size_t>> into(all.size());  // the cluster each merges into
  for (std::size_t i = 0; i < ends.size();) {
    // The group is measured from its first right edge, not from neighbour to neighbour, so it
    // cannot creep wider than 4.
    std::size_t end = i + 1;
    while (end < ends.size() && near(ends[end].first, ends[i].first)) ++end;
    std::vector<std::size_t> group;
    for (std::size_t k = i; k < end; ++k) group.push_back(ends[k].second);
    // A line across another column's start (a heading over the columns, a
    // paragraph) is no figure of this one.
    const auto crosses = [&](std::size_t c) {
      // from and to enclose the column starts strictly inside the line, and own counts those of
      // the same group. With figures at 120 and 128 ending at 150, the line from 120 has one start
      // inside, 128, which is its own; a further start at 90 under a line from 50 makes one more
      // than own, so that line crosses.
      return std::any_of(members[c].begin(), members[c].end(), [&](std::size_t l) {
        const auto starts_after = [](const Cluster& k, double x) { return k.x <= x; };
        const auto from = std::lower_bound(all.begin(), all.end(), lines[l].x0 + kNear, starts_after);
        const auto to =
            std::lower_bound(from, all.end(), lines[l].x1 - kNear, [](const Cluster& k, double x) { return k.x < x; });
        const auto own = std::count_if(group.begin(), group.end(), [&](std::size_t o) {
          return all[o].x > lines[l].x0 + kNear && all[o].x < lines[l].x1 - kNear;
        });
        return to - from > own;
      });
    };
    std::vector<std::size_t> kept;
    for (const std::size_t c : group) {
      if (!crosses(c)) kept.push_back(c);
    }
    if (kept.size() >= 2) {
      // The clusters are ascending, so the lowest index is the leftmost one. It maps to itself and
      // becomes the target of the others.
      const std::size_t first = *std::min_element(kept.begin(), kept.end());
      for (const std::size_t c : kept) into[c] = first;
    }
    i = end;
  }
  std::vector<Cluster> merged;
  std::vector<std::vector<std::size_t>> merged_members;
  std::vector<std::size_t> at(all.size());
  for (std::size_t c = 0; c < all.size(); ++c) {
    // A target has the lowest index of its group, so its place in at is set before a later cluster
    // looks it up.
    if (!into[c] || *into[c] == c) {
      at[c] = merged.size();
      merged.push_back(all[c]);
      merged_members.emplace_back();
    }
    const std::size_t m = at[into[c] ? *into[c] : c];
    if (into[c] && *into[c] != c) merged[m].members += all[c].members;
    if (into[c]) {
      // The mean gives way to the leftmost start: figures at 120 and 128 with one right edge
      // become one column at 120 with two members.
      for (const std::size_t l : members[c]) merged[m].x = std::min(merged[m].x, lines[l].x0);
    }
    merged_members[m].insert(merged_members[m].end(), members[c].begin(), members[c].end());
  }
  all = std::move(merged);
  members = std::move(merged_members);
}

// Accepts a lone line that starts at one of the run's columns and reaches over another. With
// columns at 50 and 120, a line from 50 to 200 qualifies and one from 50 to 100 does not.
bool attachable(const Detection& d, const Row& row, const std::vector<double>& run_columns) {
  if (row.size() != 1) return false;
  const TextLine& line = d.lines[row[0].second];
  const double x = d.anchor(row[0].second);
  return std::any_of(run_columns.begin(), run_columns.end(), [&](double c) { return near(c, x); }) &&
         columns_inside(run_columns, 0, line) > 0;
}

std::optional<Table> build_table(const Detection& d, const std::vector<const Row*>& rows, std::vector<bool>& used) {
  if (rows.size() < 2) return std::nullopt;
  const std::vector<std::size_t> members = lines_of(rows);
  Table table;
  table.columns = d.columns_of(members);
  const std::size_t m = table.columns.size();
  // Two rows are enough for three columns, but two columns need three rows. The refusals come
  // before used is touched, so a refused candidate's lines remain paragraphs.
  if (!((m >= 3 || (m == 2 && rows.size() >= 3)) && m <= kMaxTableColumns)) return std::nullopt;
  table.right = -HUGE_VAL, table.bottom = HUGE_VAL, table.top = -HUGE_VAL;
  for (const std::size_t l : members) {
    // The added 4 keeps the last column from having no width.
    table.right = std::max(table.right, d.lines[l].x1 + kNear);
    table.bottom = std::min(table.bottom, d.lines[l].y0);
    table.top = std::max(table.top, d.lines[l].y1);
  }
  table.left = table.columns.front();
  for (const Row* row : rows) {
    std::vector<std::optional<TableCell>> slots(m);
    for (const auto& [cluster, l] : *row) {
      const TextLine& line = d.lines[l];
      const double x = d.anchor(l);
      const auto column =
          std::find_if(table.columns.begin(), table.columns.end(), [&](double c) { return near(c, x); });
      // A line can match a cluster that gave this table no column. It is skipped with used unset
      // and so comes out as a paragraph.
      if (column == table.columns.end()) continue;
      const auto k = static_cast<std::size_t>(column - table.columns.begin());
      const std::string text(base::utf8::trim(line.text));
      // Further lines in the same slot are joined with a space and widen the cell; size, colour
      // and style stay those of the first line.
      if (slots[k]) {
        slots[k]->text += " " + text;
        slots[k]->x0 = std::min(slots[k]->x0, line.x0);
        slots[k]->x1 = std::max(slots[k]->x1, line.x1);
      } else {
        slots[k] = TableCell{text,      line.size,   line.colour, 1 + columns_inside(table.columns, k + 1, line),
                             line.bold, line.italic, line.x0,     line.x1};
      }
      used[l] = true;
    }
    std::vector<TableCell> cells;
    for (std::size_t k = 0; k < m;) {
      if (!slots[k]) {
        cells.emplace_back();
        ++k;
        continue;
      }
      TableCell cell = std::move(*slots[k]);
      // The span stays between 1 and the columns left, so stepping by it cannot run past the
      // slots.
      cell.span = std::max<std::size_t>(std::min(cell.span, m - k), 1);
      // A line in a column the cell spans goes on in the cell: dropped, its
      // text would be lost.
      for (std::size_t covered = k + 1; covered < k + cell.span; ++covered) {
        if (!slots[covered]) continue;
        cell.text += " " + slots[covered]->text;
        cell.x0 = std::min(cell.x0, slots[covered]->x0);
        cell.x1 = std::max(cell.x1, slots[covered]->x1);
      }
      k += cell.span;
      cells.push_back(std::move(cell));
    }
    // Trailing empty cells go only from rows with a spanning cell: in three columns, a cell over
    // two followed by an empty one leaves a single cell. Such rows are shorter than the grid, and
    // docx_table pads them.
    const auto spans = [&] {
      return std::any_of(cells.begin(), cells.end(), [](const TableCell& c) { return c.span > 1; });
    };
    while (!cells.empty() && cells.back().text.empty() && spans()) cells.pop_back();
    table.rows.push_back(std::move(cells));
  }
  return table;
}

// Bytes of UTF-8, not characters: the limits in heading_level are reached sooner by text beyond
// ASCII.
std::size_t text_bytes(const TextLine& line) { return line.text.size(); }

// Boxes that merely touch do not overlap.
bool overlaps(const render::Rect& a, const render::Rect& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

}  // namespace

double body_size(std::span<const Page> pages) {
  std::vector<std::pair<long long, std::size_t>> totals;  // first-seen order
  for (const Page& page : pages) {
    for (const TextLine& line : page.lines) {
      // Sizes are counted to the half point: 10.9 doubles to 21.8, rounds to 22 and counts as 11.
      const double doubled = std::round(2 * line.size);
      // Clamped before the cast, because converting a double beyond the integer's range is
      // undefined. Sizes that are not finite share key 0.
      const long long key = std::isfinite(doubled) ? static_cast<long long>(std::clamp(doubled, -1e15, 1e15)) : 0;
      const auto it = std::find_if(totals.begin(), totals.end(), [&](const auto& t) { return t.first == key; });
      if (it == totals.end()) {
        totals.emplace_back(key, text_bytes(line));
      } else {
        it->second += text_bytes(line);
      }
    }
  }
  // With no lines at all the body size is 11 points.
  if (totals.empty()) return 11;
  auto best = totals.begin();
  for (auto it = totals.begin(); it != totals.end(); ++it) {
    if (it->second >= best->second) best = it;  // later wins a tie
  }
  return static_cast<double>(best->first) / 2;
}

// The order of the tests matters. With a body of 10, size 16 gives level 1 and 12.5 gives level 2;
// a bold line of size 10 gives level 2 only under 80 bytes and without a full stop at its end.
// From 200 bytes on, a line is never a heading.
int heading_level(const TextLine& line, double body) {
  const std::size_t n = text_bytes(line);
  if (n < 200 && line.size >= 1.6 * body) return 1;
  if (n >= 200) return 0;
  if (line.size >= 1.25 * body) return 2;
  if (line.bold && line.size >= body && n < 80 && !line.text.ends_with('.')) return 2;
  return 0;
}

std::vector<double> column_widths(const Table& table, double max_width) {
  std::vector<double> widths;
  for (std::size_t k = 0; k < table.columns.size(); ++k) {
    // A column reaches to the next one's start, the last to the table's right edge.
    widths.push_back((k + 1 < table.columns.size() ? table.columns[k + 1] : table.right) - table.columns[k]);
  }
  const auto fit = [&](bool spanning) {
    for (const std::vector<TableCell>& row : table.rows) {
      std::size_t at = 0;
      for (const TableCell& cell : row) {
        const std::size_t end = std::min(at + cell.span, widths.size());
        if ((cell.span > 1) == spanning && !cell.text.empty() && end > at) {
          double covered = 0;
          for (std::size_t k = at; k < end; ++k) covered += widths[k];
          const double needed = (cell.x1 - cell.x0) * kFaceAllowance + 2 * kCellMargin;
          // The whole shortfall goes to the last column covered: a cell needing 130 over columns
          // of 50 and 60 makes the second one 80.
          if (std::isfinite(needed) && needed > covered) widths[end - 1] += needed - covered;
        }
        at += cell.span;
      }
    }
  };
  fit(false);  // single cells first: a spanning one then widens only what they leave short
  fit(true);
  double total = 0;
  for (const double w : widths) total += w;
  if (std::isfinite(total) && total > max_width && max_width > 0) {
    // All columns shrink by one factor, keeping their proportions: 300 and 300 within 450 become
    // 225 each.
    for (double& w : widths) w *= max_width / total;
  }
  return widths;
}

// GCC 12 at -O2 and above takes the attached row for read while it is unset.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
PageTables detect_tables(std::span<const TextLine> lines) {
  PageTables out;
  out.used.assign(lines.size(), false);
  Detection d{lines, {}, std::vector<std::optional<std::size_t>>(lines.size())};
  const double width = detail::text_width(lines);

  std::vector<std::size_t> cells;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    if (is_cell_line(lines[l], width)) cells.push_back(l);
  }
  // The loop below compares a line with the newest cluster alone, which is enough only when the
  // left edges come in ascending order.
  std::stable_sort(cells.begin(), cells.end(),
                   [&](std::size_t a, std::size_t b) { return std::strong_order(lines[a].x0, lines[b].x0) < 0; });
  std::vector<Cluster> all;
  std::vector<std::vector<std::size_t>> members;
  for (const std::size_t l : cells) {
    if (!all.empty() && near(lines[l].x0, all.back().x)) {
      Cluster& c = all.back();
      // The mean moves as lines join: 50 and 52 give 51, and 55 is then still near enough to join
      // although it is 5 from the first.
      c.x = (c.x * static_cast<double>(c.members) + lines[l].x0) / static_cast<double>(c.members + 1);
      ++c.members;
      members.back().push_back(l);
    } else {
      all.push_back({lines[l].x0, 1});
      members.push_back({l});
    }
  }
  // Must come before single-member clusters are dropped: figures of different widths may each
  // start a cluster of their own and reach two members only when merged.
  merge_flush_right(lines, all, members);
  for (std::size_t c = 0; c < all.size(); ++c) {
    if (all[c].members < 2) continue;
    for (const std::size_t l : members[c]) d.member_of[l] = d.clusters.size();
    d.clusters.push_back(all[c]);
  }
  if (d.clusters.size() < 2) return out;

  std::vector<std::size_t> order(lines.size());
  for (std::size_t l = 0; l < order.size(); ++l) order[l] = l;
  // From the top down, and left to right among equal tops, so a row's lines follow one another.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (const auto o = std::strong_order(lines[b].y1, lines[a].y1); o != 0) return o < 0;
    return std::strong_order(lines[a].x0, lines[b].x0) < 0;
  });
  std::vector<Row> rows;
  for (const std::size_t l : order) {
    if (!is_cell_line(lines[l], width)) {
      // A paragraph under the last row ends the run: the rows around it
      // are no one table, and one table across it would take lines from
      // before and after it out of their reading order.
      if (!rows.empty() && !rows.back().empty() && !base::utf8::trim(lines[l].text).empty() &&
          spans_row(lines, rows.back(), lines[l])) {
        // The empty row has no columns, so the loop over runs stops at it, and the next cell line
        // has to start a new row.
        rows.emplace_back();
      }
      continue;
    }
    // A line whose own cluster was dropped may still start near a kept one and then joins that
    // column.
    const std::optional<std::size_t> column = d.member_of[l] ? d.member_of[l] : d.column_at(lines[l].x0);
    if (!column) continue;
    // Compared with the row's first line, not its latest, so a series of slightly lower lines
    // cannot drag the row down.
    if (!rows.empty() && !rows.back().empty() && same_row(lines[l], lines[rows.back().front().second])) {
      rows.back().emplace_back(*column, l);
    } else {
      rows.push_back({{*column, l}});
    }
  }

  // A one-cell row between two runs goes with the upper run only: joining
  // both would give its text twice.
  std::optional<std::size_t> attached_below;
  for (std::size_t r = 0; r < rows.size();) {
    if (distinct_columns(rows[r]) < 2) {
      ++r;
      continue;
    }
    std::size_t end = r;
    while (end < rows.size() && distinct_columns(rows[end]) >= 2) ++end;
    std::vector<const Row*> run;
    // These pointers stay valid because rows is not changed after this point.
    for (std::size_t i = r; i < end; ++i) run.push_back(&rows[i]);
    const std::vector<double> run_columns = d.columns_of(lines_of(run));
    std::vector<const Row*> candidate;
    // An unset attached_below differs from every index, so the row above is refused only when the
    // previous run took it.
    if (r > 0 && attached_below != r - 1 && attachable(d, rows[r - 1], run_columns)) candidate.push_back(&rows[r - 1]);
    candidate.insert(candidate.end(), run.begin(), run.end());
    attached_below.reset();
    if (end < rows.size() && attachable(d, rows[end], run_columns)) {
      candidate.push_back(&rows[end]);
      attached_below = end;
    }
    // Attached rows count towards build_table's minimum: two rows of two columns become a table
    // once a heading over both joins them.
    if (std::optional<Table> table = build_table(d, candidate, out.used)) out.tables.push_back(std::move(*table));
    r = end;
  }
  return out;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

std::vector<Block> blocks(std::span<const Page> pages) {
  const double body = body_size(pages);
  std::vector<Block> out;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    if (p > 0) out.emplace_back(PageBreak{});
    const Page& page = pages[p];
    PageTables found = detect_tables(page.lines);
    struct Keyed {
      render::order::Item item;
      Block block;
    };
    std::vector<Keyed> keyed;
    for (std::size_t l = 0; l < page.lines.size(); ++l) {
      const TextLine& line = page.lines[l];
      if (!found.used[l]) {
        keyed.push_back({detail::reading_item(line.x0, line.y0, line.x1, line.y1, line.size),
                         ParagraphBlock{&line, heading_level(line, body)}});
      }
    }
    // The first text_items entries of keyed are text and tables, and items holds them at the same
    // indices. Images are tested against these alone, so two overlapping images do not count as
    // covering text.
    const std::size_t text_items = keyed.size() + found.tables.size();
    for (Table& table : found.tables) {
      keyed.push_back({detail::reading_item(table.left, table.bottom, table.right, table.top, 0), std::move(table)});
    }
    // An image under text (a scan beneath its recognised words, a
    // background) would hide every gap of the page: it takes no part in
    // the order and goes before the first thing that starts below its top.
    std::vector<std::size_t> under;
    std::vector<render::order::Item> items;
    // placed maps a position in items back to its index in keyed. The two part ways as soon as an
    // image under text enters keyed but not items.
    std::vector<std::size_t> placed;
    for (std::size_t k = 0; k < text_items; ++k) {
      items.push_back(keyed[k].item);
      placed.push_back(k);
    }
    for (const PageImage& image : page.images) {
      const render::order::Item item = detail::reading_item(image.x0, image.y0, image.x1, image.y1, 0);
      const bool covers_text = std::any_of(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(text_items),
                                           [&](const render::order::Item& t) { return overlaps(t.box, item.box); });
      (covers_text ? under : placed).push_back(keyed.size());
      if (!covers_text) items.push_back(item);
      keyed.push_back({item, ImageBlock{&image}});
    }
    std::vector<std::size_t> order;
    const auto columns = page.right_to_left ? render::order::Columns::RightToLeft : render::order::Columns::LeftToRight;
    for (const std::size_t i : render::order::reading_order(items, columns)) order.push_back(placed[i]);
    // Images under text are inserted once the order is settled; one that finds nothing to precede
    // goes to the end.
    for (const std::size_t u : under) {
      const auto at = std::find_if(order.begin(), order.end(),
                                   [&](std::size_t k) { return keyed[k].item.box.y0 > keyed[u].item.box.y0; });
      order.insert(at, u);
    }
    for (const std::size_t k : order) out.push_back(std::move(keyed[k].block));
  }
  return out;
}

}  // namespace vl::office
