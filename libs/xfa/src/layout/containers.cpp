// Containers measured and placed: subforms in their six layouts, areas,
// tables and rows. Nothing paginates inside a placed container.
#include <bit>
#include <numeric>

#include "layout/context.hpp"
#include "xfa/som.hpp"

namespace vl::xfa::layout {

namespace {

// Decides whether a child counts in measuring and gets a position. `place` tests for `Invisible`
// separately, so a child can be given room and still draw nothing.
bool visible(const model::Node& n) { return model::takes_space(n.base().presence); }
bool visible(const model::Field& f) { return model::takes_space(f.base.presence); }

// The width the children ask for: the furthest right edge when positioned, the widest child when
// stacked, and the sum when they stand side by side. Hidden children add nothing.
template <typename Child>
double natural_width(LayoutContext& c, const std::vector<Child>& children, model::Layout layout, double avail,
                     const Inherited& style, int depth) {
  double e = 0;
  for (const Child& k : children) {
    if (!visible(k)) continue;
    const Size2 size = measure(c, k, avail, style, depth + 1);
    switch (layout) {
      case model::Layout::Positioned: e = nmax(e, base_of(k).x.value_or(0) + size.width); break;
      case model::Layout::Tb:
      case model::Layout::Table: e = nmax(e, size.width); break;
      default: e += size.width; break;
    }
  }
  // Children side by side that do not fit will wrap, so the container takes the whole available
  // width. With 200 available, two children of 90 give 180, while three come to 270 and give 200.
  // The 0.05 absorbs rounding and matches the tolerance in `wrap_positions`.
  if (layout == model::Layout::LrTb || layout == model::Layout::RlTb || layout == model::Layout::Row) {
    return e <= avail + 0.05 ? e : avail;
  }
  return nmin(e, avail);
}

double content_width(LayoutContext& c, const model::Node& node, double avail, const Inherited& style, int depth) {
  if (const auto* a = std::get_if<model::Area>(&node.record)) {
    return natural_width(c, a->children, model::Layout::Positioned, avail, style, depth);
  }
  if (const auto* g = std::get_if<model::ExclGroup>(&node.record)) {
    return natural_width(c, g->fields, g->layout, avail, style, depth);
  }
  if (const auto* s = std::get_if<model::Subform>(&node.record)) {
    // Explicit column widths settle the width without measuring a child; their sum is still held
    // to the available width.
    if (s->column_widths && !s->column_widths->empty()) {
      return nmin(std::accumulate(s->column_widths->begin(), s->column_widths->end(), 0.0), avail);
    }
    return natural_width(c, s->children, s->layout, avail, style, depth);
  }
  return avail;
}

}  // namespace

// Margins larger than the rectangle give a size of zero, not a negative one: a width of 10 with 6
// on both sides becomes 0.
Rect inset(const Rect& r, const Insets& in) {
  return Rect::make(r.x + in.left, r.y + in.top, nmax(r.width - (in.left + in.right), 0),
                    nmax(r.height - (in.top + in.bottom), 0));
}

// The maximum is applied after the minimum and so wins when the two conflict: a minimum of 50 with
// a maximum of 30 gives 30. A maximum of zero or less counts as no maximum, and the result is
// never negative.
double clamp_extent(double value, std::optional<double> minimum, std::optional<double> maximum) {
  if (minimum) value = nmax(value, *minimum);
  if (maximum && *maximum > 0) value = nmin(value, *maximum);
  return nmax(value, 0);
}

namespace {

// The size of a node or group member remembered by its address, which
// stays put for the whole run.
template <typename Measured>
Size2 remembered(LayoutContext& c, const void* node, const model::NodeBase& b, bool cached, double avail,
                 const Inherited& inherited, int depth, Measured&& uncached) {
  // Every call is charged to the budget, even one the cache could answer. Once the budget is spent
  // or the nesting is too deep, the explicit size is returned, or the available width and a height
  // of zero, and the children are not visited.
  if (!c.count_measure() || depth > kMaxDepth) return Size2{b.w.value_or(avail), b.h.value_or(0)};
  // The width enters the key by its bits, so only exactly equal widths share an entry. The depth
  // belongs to it because the depth limit can cut a measurement short.
  const MeasureKey key{node, std::bit_cast<std::uint64_t>(avail), depth};
  if (cached) {
    const auto found = c.cache().find(key);
    // An entry counts only if it was measured with the same paragraph and text style. On a
    // mismatch the node is measured again and the entry replaced.
    if (found != c.cache().end() && found->second.para == inherited.para && found->second.style == inherited.style) {
      return found->second.size;
    }
  }
  const Size2 size = uncached();
  // Measuring a container adds entries for its children, which can rehash the map, so the slot is
  // looked up anew and `found` is not reused.
  if (cached) c.cache()[key] = MeasureEntry{inherited.para, inherited.style, size};
  return size;
}

// An explicit height already includes the margins; a height taken from the content has them added.
// The limits apply to either.
Size2 leaf_size(const model::NodeBase& b, double avail, double content_height) {
  const double width = clamp_extent(b.w.value_or(avail), b.min_w, b.max_w);
  return Size2{width, clamp_extent(b.h.value_or(content_height + b.margin.vertical()), b.min_h, b.max_h)};
}

}  // namespace

Size2 measure(LayoutContext& c, const model::Field& field, double avail, const Inherited& inherited, int depth) {
  return remembered(c, &field, field.base, !has_references(field), avail, inherited, depth, [&] {
    const Inherited s = Inherited::for_node(inherited, field.base);
    // The width is clamped before the height is found, since the text has to wrap at the width the
    // field really gets.
    const double width = clamp_extent(field.base.w.value_or(avail), field.base.min_w, field.base.max_w);
    // With an explicit height the text is not laid out at all, and the zero passed in its place is
    // never used.
    return leaf_size(field.base, avail,
                     field.base.h ? 0 : field_height(c, field, nmax(width - field.base.margin.horizontal(), 1), s));
  });
}

Size2 measure(LayoutContext& c, const model::Node& node, double avail, const Inherited& inherited, int depth) {
  // A field goes to the overload for fields and is remembered under the address of the field
  // itself, not of the node around it.
  if (const auto* f = std::get_if<model::Field>(&node.record)) return measure(c, *f, avail, inherited, depth);
  // Leaves are remembered too, unless their text shows a page number,
  // which the same leaf may set differently on another page.
  const bool cached =
      node.kind() == model::NodeKind::Subform || node.kind() == model::NodeKind::Area || !has_references(node);
  return remembered(c, &node, node.base(), cached, avail, inherited, depth,
                    [&] { return measure_uncached(c, node, avail, inherited, depth); });
}

// Settles the width first, as explicit, available or content width, and then the height at that
// width. Children are measured through `measure`, so their sizes come from the cache where
// possible and each one is charged to the budget.
Size2 measure_uncached(LayoutContext& c, const model::Node& node, double avail, const Inherited& inherited, int depth) {
  const model::NodeBase& b = node.base();
  const Inherited s = Inherited::for_node(inherited, b);
  // The data path of the node's first instance, which is needed to count how often its own
  // children repeat.
  const std::string first_path = script::som_step(inherited.data_path, b.name, 0);
  double width = 0;
  if (b.w) {
    width = *b.w;
  } else if (node.kind() == model::NodeKind::Field || node.kind() == model::NodeKind::Draw) {
    width = avail;
  } else {
    // The margins are taken off before the content is measured and added back after. The outer
    // `nmin` keeps the sum within the available width.
    width =
        nmin(content_width(c, node, nmax(avail - b.margin.horizontal(), 1), s, depth) + b.margin.horizontal(), avail);
  }
  // This has to come before the height, because a narrower width can make the content taller.
  width = clamp_extent(width, b.min_w, b.max_w);
  double height = 0;
  if (b.h) {
    height = *b.h;
  } else {
    const double inner = nmax(width - b.margin.horizontal(), 1);
    double content = 0;
    if (const auto* a = std::get_if<model::Area>(&node.record)) {
      content = positioned_height(c, a->children, inner, s, depth);
    } else if (const auto* f = std::get_if<model::Field>(&node.record)) {
      content = field_height(c, *f, inner, s);
    } else if (const auto* d = std::get_if<model::Draw>(&node.record)) {
      content = draw_height(c, d->value, inner, s);
    } else if (const auto* g = std::get_if<model::ExclGroup>(&node.record)) {
      content = exclusion_group_height(c, *g, inner, s, depth);
    } else {
      const auto& sub = std::get<model::Subform>(node.record);
      switch (sub.layout) {
        case model::Layout::Positioned: content = positioned_height(c, sub.children, inner, s, depth); break;
        case model::Layout::Tb:
          for (const model::Node& k : sub.children) {
            // A repeated child is measured once and its height multiplied: 3 instances of 20 add
            // 60. `place` also gives all instances of such a child one measured size.
            if (visible(k)) content += measure(c, k, inner, s, depth + 1).height * instance_count(c, k, first_path);
          }
          break;
        case model::Layout::Table: {
          // All rows share one set of column widths so that their cells line up; a child that is
          // not a row gets the full inner width.
          const std::vector<double> widths = column_widths(sub, inner);
          for (const model::Node& k : sub.children) {
            if (!visible(k)) continue;
            content += is_row(k) ? row_cells(c, std::get<model::Subform>(k.record), widths, inner, s, depth + 1).height
                                 : measure(c, k, inner, s, depth + 1).height;
          }
          break;
        }
        case model::Layout::Row:
          content = row_cells(c, sub, column_widths(sub, inner), inner, s, depth + 1).height;
          break;
        case model::Layout::LrTb:
        case model::Layout::RlTb: content = wrap_positions(c, sub.children, inner, s, depth).height; break;
      }
    }
    height = content + b.margin.vertical();
  }
  return Size2{width, clamp_extent(height, b.min_h, b.max_h)};
}

// The height is the lowest bottom edge among the children, so overlapping children do not add up.
// A child at y 30 with height 20 and one at y 10 with height 25 give 50. The offset x leaves a
// child less width, but at least 1.
template <typename Child>
double positioned_height(LayoutContext& c, const std::vector<Child>& children, double avail, const Inherited& style,
                         int depth) {
  double h = 0;
  for (const Child& k : children) {
    if (!visible(k)) continue;
    const double x = base_of(k).x.value_or(0);
    h = nmax(h, base_of(k).y.value_or(0) + measure(c, k, nmax(avail - x, 1), style, depth + 1).height);
  }
  return h;
}
// The header only declares these templates, so both child types are instantiated here for callers
// in other source files to link against.
template double positioned_height(LayoutContext&, const std::vector<model::Node>&, double, const Inherited&, int);
template double positioned_height(LayoutContext&, const std::vector<model::Field>&, double, const Inherited&, int);

template <typename Child>
Cells wrap_positions(LayoutContext& c, const std::vector<Child>& children, double avail, const Inherited& style,
                     int depth) {
  Cells out;
  double x = 0;
  double y = 0;
  double line = 0;
  for (std::size_t j = 0; j < children.size(); ++j) {
    if (!visible(children[j])) continue;
    const Size2 size = measure(c, children[j], avail, style, depth + 1);
    // A child moves to a new line when it does not fit, except at the start of a line, where one
    // that is too wide stays and overflows. With 100 available, widths of 60, 30 and 40 put the
    // first two on one line and the third, which would reach 130, on the next.
    if (x > 0 && x + size.width > avail + 0.05) {
      y += line;
      x = 0;
      line = 0;
    }
    // Hidden children are skipped, so a cell keeps the index of its child; its place in `cells`
    // can differ.
    out.cells.push_back(Cell{j, Rect::make(x, y, size.width, size.height)});
    x += size.width;
    line = nmax(line, size.height);
  }
  // `y` is the top of the last line, whose height has not been added yet.
  out.height = y + line;
  return out;
}
template Cells wrap_positions(LayoutContext&, const std::vector<model::Node>&, double, const Inherited&, int);
template Cells wrap_positions(LayoutContext&, const std::vector<model::Field>&, double, const Inherited&, int);

// Without explicit widths the columns are equal, as many as the longest row has children. Rows of
// 2 and 4 cells in a width of 200 give four columns of 50. At least one column is kept, which also
// avoids a division by zero.
std::vector<double> column_widths(const model::Subform& table, double avail) {
  if (table.column_widths && !table.column_widths->empty()) return *table.column_widths;
  std::size_t n = 0;
  for (const model::Node& k : table.children) {
    if (const auto* s = std::get_if<model::Subform>(&k.record)) n = std::max(n, s->children.size());
  }
  n = std::max<std::size_t>(n, 1);
  // A template's children are bounded by its node limit; so are the columns.
  return std::vector<double>(n, avail / static_cast<double>(n));
}

Cells row_cells(LayoutContext& c, const model::Subform& row, const std::vector<double>& widths, double avail,
                const Inherited& inherited, int depth) {
  const Inherited s = Inherited::for_node(inherited, row.base);
  Cells out;
  std::size_t column = 0;
  double x = 0;
  double tallest = 0;
  for (std::size_t j = 0; j < row.children.size(); ++j) {
    const model::Node& k = row.children[j];
    if (!visible(k)) continue;
    // A span of 0 is read as 1, so that each visible cell moves on by at least one column. Hidden
    // cells take up no column.
    const std::size_t span = std::max<std::uint32_t>(k.base().col_span, 1);
    double w = 0;
    // A span that runs past the last column is cut off there: with widths 50, 60 and 70, a span of
    // 3 starting at the second column gives 130. Cells beyond the last column use their own width,
    // or else the space that is left.
    if (column < widths.size()) {
      const std::size_t end = std::min(widths.size(), column + span);
      w = std::accumulate(widths.begin() + static_cast<std::ptrdiff_t>(column),
                          widths.begin() + static_cast<std::ptrdiff_t>(end), 0.0);
    } else {
      w = k.base().w.value_or(nmax(avail - x, 1));
    }
    const double h = measure(c, k, w, s, depth + 1).height;
    // The cell keeps its own measured height here; `place_row` later stretches it to the height of
    // the row.
    out.cells.push_back(Cell{j, Rect::make(x, 0, w, h)});
    tallest = nmax(tallest, h);
    x += w;
    column += span;
  }
  out.height = clamp_extent(row.base.h.value_or(tallest + row.base.margin.vertical()), row.base.min_h, row.base.max_h);
  return out;
}

Status place_row(LayoutContext& c, const model::Subform& row, const std::vector<double>& widths, const Rect& r,
                 const Inherited& inherited, int depth, std::uint64_t index) {
  if (depth > kMaxDepth) return base::ok_status<Error>();
  // The border is drawn before the cells so that their content comes after it.
  if (row.base.border) VL_CHECK(draw_border(c, *row.base.border, r));
  const Inherited s = Inherited::child(inherited, row.base, index);
  const Rect inner = inset(r, row.base.margin);
  const Cells cells = row_cells(c, row, widths, inner.width, s, depth);
  const std::vector<std::uint64_t> indexes = script::same_name_indexes(row.children);
  for (const Cell& cell : cells.cells) {
    // Each cell gets the full inner height of the row, so the borders of neighbouring cells end at
    // the same line even if their contents differ in height.
    VL_CHECK(place(c, row.children[cell.position],
                   Rect::make(inner.x + cell.rect.x, inner.y, cell.rect.width, inner.height), s, depth + 1,
                   indexes[cell.position]));
  }
  return base::ok_status<Error>();
}

// The child's x and y are offsets from the corner of `r`. Its size is measured with the width left
// to the right of x, by the same rule as in `positioned_height`.
Status place_positioned(LayoutContext& c, const model::Node& child, const Rect& r, const Inherited& inherited,
                        int depth, std::uint64_t index) {
  if (!visible(child)) return base::ok_status<Error>();
  const double x = child.base().x.value_or(0);
  const double y = child.base().y.value_or(0);
  const Size2 size = measure(c, child, nmax(r.width - x, 1), inherited, depth + 1);
  return place(c, child, Rect::make(r.x + x, r.y + y, size.width, size.height), inherited, depth + 1, index);
}

Status place(LayoutContext& c, const model::Node& child, const Rect& r, const Inherited& inherited, int depth,
             std::uint64_t index) {
  // Both cases report success: the caller has already set the room aside, which stays empty, and
  // the layout goes on.
  if (depth > kMaxDepth || child.base().presence == model::Presence::Invisible) return base::ok_status<Error>();
  if (const auto* a = std::get_if<model::Area>(&child.record)) {
    const Inherited s = Inherited::child(inherited, a->base, index);
    const std::vector<std::uint64_t> indexes = script::same_name_indexes(a->children);
    for (std::size_t j = 0; j < a->children.size(); ++j) {
      VL_CHECK(place_positioned(c, a->children[j], r, s, depth + 1, indexes[j]));
    }
    return base::ok_status<Error>();
  }
  // The null member marks a field that stands on its own and not in an exclusion group.
  if (const auto* f = std::get_if<model::Field>(&child.record)) return place_field(c, *f, r, inherited, nullptr, index);
  if (const auto* d = std::get_if<model::Draw>(&child.record)) return place_draw(c, *d, r, inherited);
  if (const auto* g = std::get_if<model::ExclGroup>(&child.record)) {
    return place_exclusion_group(c, *g, r, inherited, depth, index);
  }
  const auto& sub = std::get<model::Subform>(child.record);
  if (sub.layout == model::Layout::Row) {
    return place_row(c, sub, column_widths(sub, inset(r, sub.base.margin).width), r, inherited, depth, index);
  }
  if (sub.base.border) VL_CHECK(draw_border(c, *sub.base.border, r));
  const Inherited s = Inherited::child(inherited, sub.base, index);
  const Rect inner = inset(r, sub.base.margin);
  const std::vector<std::uint64_t> indexes = script::same_name_indexes(sub.children);
  switch (sub.layout) {
    case model::Layout::Positioned:
      for (std::size_t j = 0; j < sub.children.size(); ++j) {
        VL_CHECK(place_positioned(c, sub.children[j], inner, s, depth + 1, indexes[j]));
      }
      break;
    case model::Layout::Tb: {
      double y = inner.y;
      for (std::size_t j = 0; j < sub.children.size(); ++j) {
        const model::Node& k = sub.children[j];
        if (!visible(k)) continue;
        const Size2 size = measure(c, k, inner.width, s, depth + 1);
        const std::uint32_t m = instance_count(c, k, s.data_path);
        for (std::uint32_t t = 0; t < m; ++t) {
          // The instances of one child take consecutive indexes from its own index among children
          // of the same name: starting at 1, three instances get 1, 2 and 3.
          VL_CHECK(place(c, k, Rect::make(inner.x, y, size.width, size.height), s, depth + 1, indexes[j] + t));
          y += size.height;
        }
      }
      break;
    }
    case model::Layout::Table: {
      const std::vector<double> widths = column_widths(sub, inner.width);
      double y = inner.y;
      for (std::size_t j = 0; j < sub.children.size(); ++j) {
        const model::Node& k = sub.children[j];
        if (!visible(k)) continue;
        if (is_row(k)) {
          const auto& row = std::get<model::Subform>(k.record);
          // `place_row` expects a finished rectangle, so the height is worked out first; the same
          // value then moves `y` to the next row.
          const double rh = row_cells(c, row, widths, inner.width, s, depth + 1).height;
          VL_CHECK(place_row(c, row, widths, Rect::make(inner.x, y, inner.width, rh), s, depth + 1, indexes[j]));
          y += rh;
        } else {
          const Size2 size = measure(c, k, inner.width, s, depth + 1);
          VL_CHECK(place(c, k, Rect::make(inner.x, y, size.width, size.height), s, depth + 1, indexes[j]));
          y += size.height;
        }
      }
      break;
    }
    case model::Layout::LrTb:
    case model::Layout::RlTb: {
      const Cells cells = wrap_positions(c, sub.children, inner.width, s, depth);
      for (const Cell& cell : cells.cells) {
        // Wrapping works from the left for both layouts, and right to left mirrors the result.
        // With inner x 10 and width 200, a cell at 0 that is 60 wide lands at 150, its right edge
        // on the inner right edge at 210.
        const double x = sub.layout == model::Layout::LrTb ? inner.x + cell.rect.x
                                                           : inner.x + inner.width - cell.rect.x - cell.rect.width;
        VL_CHECK(place(c, sub.children[cell.position],
                       Rect::make(x, inner.y + cell.rect.y, cell.rect.width, cell.rect.height), s, depth + 1,
                       indexes[cell.position]));
      }
      break;
    }
    // Rows have already returned through `place_row` above; the case only completes the switch.
    case model::Layout::Row: break;
  }
  return base::ok_status<Error>();
}

}  // namespace vl::xfa::layout
