// Tab positions of all widgets, from each page's /Tabs and /Annots order.
#include <algorithm>
#include <cmath>

#include "cos/names.hpp"
#include "reader_detail.hpp"

namespace vl::forms::detail {

namespace names = cos::names;

namespace {

// Holds indexes instead of pointers: the entry stands for fields[field].widgets[widget], where the
// final number is written after sorting.
struct Entry {
  std::array<double, 4> rect;
  std::size_t field = 0;
  std::size_t widget = 0;
  std::uint64_t position = 0;
};

// NaN compares as equal to everything, so the sort stays a strict order
// on the rest.
bool before(double a, double b) { return a < b; }

// Sorts by the edge that runs across the lines, cuts the result into rows or columns, and sorts
// each of these along its length. Tops are negated so that the highest comes first in an ascending
// sort.
void order_in_lines(std::vector<Entry>& entries, bool rows) {
  // Rows: top edge, highest first; columns: left edge, smallest first.
  const auto primary = [rows](const Entry& e) { return rows ? -e.rect[3] : e.rect[0]; };
  const auto secondary = [rows](const Entry& e) { return rows ? e.rect[0] : -e.rect[3]; };
  std::stable_sort(entries.begin(), entries.end(),
                   [&](const Entry& a, const Entry& b) { return before(primary(a), primary(b)); });
  std::vector<Entry> out;
  std::size_t start = 0;
  while (start < entries.size()) {
    const Entry& first = entries[start];
    const double size = rows ? first.rect[3] - first.rect[1] : first.rect[2] - first.rect[0];
    // Widgets need not line up exactly: a first widget 20 high with its top at 700 takes in tops
    // above 690, so 695 joins and 690 starts a new row. The minimum of 2 covers very flat or empty
    // rectangles.
    const double reach = std::max(size / 2, 2.0);
    std::size_t end = start + 1;
    while (end < entries.size()) {
      // Measured from the first widget of the line and not from the last one added, so a slowly
      // sloping series cannot drift into one endless line.
      const double distance = std::abs(primary(entries[end]) - primary(first));
      // Written as a negation so that a NaN distance also ends the line.
      if (!(distance < reach)) break;
      ++end;
    }
    std::stable_sort(entries.begin() + static_cast<std::ptrdiff_t>(start),
                     entries.begin() + static_cast<std::ptrdiff_t>(end),
                     [&](const Entry& a, const Entry& b) { return before(secondary(a), secondary(b)); });
    start = end;
  }
}

}  // namespace

TabOrder page_tab_order(const cos::Document& document, cos::ObjectId page) {
  const cos::Resolved<cos::Dictionary> dict = dict_at(document, page);
  const cos::Resolved<base::ByteVec> tabs =
      dict ? cos::name(document, dict, names::kTabs) : cos::Resolved<base::ByteVec>();
  // A missing /Tabs, or a name longer than one letter, counts as unspecified, just like an unknown
  // letter.
  if (!tabs || tabs->size() != 1) return TabOrder::Unspecified;
  switch ((*tabs)[0]) {
    case 'R': return TabOrder::Row;
    case 'C': return TabOrder::Column;
    case 'S': return TabOrder::Structure;
    default: return TabOrder::Unspecified;
  }
}

// Groups the widgets by page, orders each group by its page's rule and numbers them all in one
// run.
void assign_tab_order(const cos::Document& document, const std::vector<cos::ObjectId>& pages,
                      const Placements& placements, std::vector<Field>& fields) {
  std::vector<std::vector<Entry>> by_page(pages.size());
  for (std::size_t f = 0; f < fields.size(); ++f) {
    for (std::size_t w = 0; w < fields[f].widgets.size(); ++w) {
      const Widget& widget = fields[f].widgets[w];
      // A widget without a page, or on one outside the list, gets no number here and keeps the
      // tab_order it has.
      if (!widget.page || *widget.page >= by_page.size()) continue;
      const auto placed = placements.find(widget.id);
      const std::uint64_t position = placed != placements.end() ? placed->second.position : kNoTabPosition;
      by_page[*widget.page].push_back({widget.rect, f, w, position});
    }
  }
  // The count goes on from page to page: three widgets on the first page take 0 to 2, and the next
  // page with widgets starts at 3.
  std::uint64_t next = 0;
  for (std::size_t p = 0; p < by_page.size(); ++p) {
    std::vector<Entry>& entries = by_page[p];
    if (entries.empty()) continue;
    const TabOrder order = page_tab_order(document, pages[p]);
    if (order == TabOrder::Row || order == TabOrder::Column) {
      order_in_lines(entries, order == TabOrder::Row);
    } else {
      // Structure order is treated like an unspecified one: both follow the recorded positions,
      // and equal positions keep the order of the fields.
      std::stable_sort(entries.begin(), entries.end(),
                       [](const Entry& a, const Entry& b) { return a.position < b.position; });
    }
    for (const Entry& e : entries) fields[e.field].widgets[e.widget].tab_order = next++;
  }
}

}  // namespace vl::forms::detail
