/*
 * Turns captured glyphs into page text, either in the order they were drawn or in the order a page
 * is read. Both ways split the captures into groups, give each group boxes in a frame where its
 * text runs left to right, lay it out there, and append the result to one builder that numbers the
 * lines. The word space is measured once over all captures and handed to every layout, so small
 * groups part words by the same measure as large ones.
 */
#include "text/page_assembly.hpp"

#include <algorithm>
#include <limits>

#include "text/float_order.hpp"

namespace vl::render::text {

namespace {

// The largest value, so std::min replaces it with any real position, and a layout that still has
// it sorts last.
constexpr std::size_t kNoPosition = std::numeric_limits<std::size_t>::max();

Rect to_rect(const Extent& e) {
  return Rect{static_cast<float>(e.x0), static_cast<float>(e.y0), static_cast<float>(e.x1), static_cast<float>(e.y1)};
}

// The page box turned so that text of class k reads left to right.
Rect turned(const Rect& b, DirectionClass k, float width, float height) {
  switch (k) {
    case DirectionClass::LeftToRight: return b;
    // On a page 600 wide, a box at x 500 to 510, y 100 to 120 becomes x 100 to 120, y 90 to 100.
    // Columns further right get a smaller y and so come out as higher lines.
    case DirectionClass::TopToBottom: return Rect{b.y0, width - b.x1, b.y1, width - b.x0};
    case DirectionClass::RightToLeft: return Rect{width - b.x1, height - b.y1, width - b.x0, height - b.y0};
    case DirectionClass::BottomToTop: return Rect{height - b.y1, b.x0, height - b.y0, b.x1};
  }
  return b;
}

// The captures grouped by class alone, each group laid out in its turned
// frame, in order of their topmost glyph.
std::vector<GroupLayout> axis_layouts(const std::vector<CapturedGlyph>& captured,
                                      const std::vector<std::size_t>& indices, float width, float height,
                                      float word_space) {
  std::vector<std::size_t> members[4];
  // The enum value is the array index, and the loop below casts it back, so the classes must stay
  // numbered 0 to 3. Each group keeps the order of indices.
  for (const std::size_t i : indices) members[static_cast<int>(captured[i].direction_class)].push_back(i);
  std::vector<GroupLayout> layouts;
  for (int k = 0; k < 4; ++k) {
    if (members[k].empty()) continue;
    std::vector<Rect> boxes;
    boxes.reserve(members[k].size());
    for (const std::size_t i : members[k]) {
      boxes.push_back(turned(captured[i].glyph.bbox, static_cast<DirectionClass>(k), width, height));
    }
    layouts.push_back(layout_group(captured, members[k], boxes, word_space));
  }
  // Stable, so groups with equal keys stay in class order.
  std::stable_sort(layouts.begin(), layouts.end(),
                   [](const GroupLayout& a, const GroupLayout& b) { return detail::total_less(a.key, b.key); });
  return layouts;
}

// A run along a curve, straightened glyph by glyph: each glyph's box keeps
// its own size and its shift from the glyph before, measured in that
// glyph's direction.
std::vector<Rect> straightened(const std::vector<CapturedGlyph>& captured, const std::vector<std::size_t>& run) {
  std::vector<Rect> boxes;
  double px = 0;
  double py = 0;
  const CapturedGlyph* previous = nullptr;
  Extent previous_extent;
  for (const std::size_t i : run) {
    const CapturedGlyph& glyph = captured[i];
    const Extent e = extent_along(glyph.glyph, glyph.unit_direction);
    if (previous) {
      // This glyph is measured along the previous glyph's direction so that both extents share one
      // frame and can be subtracted. Its extent along its own direction, e, gives only its size.
      const Extent f = extent_along(glyph.glyph, previous->unit_direction);
      px += f.x0 - previous_extent.x0;
      // Half the difference of the sums is the shift between centres: from y 0 to 10 to y 2 to 12
      // it is (14 - 10) / 2 = 2.
      py += ((f.y0 + f.y1) - (previous_extent.y0 + previous_extent.y1)) / 2;
    }
    const double half = (e.y1 - e.y0) / 2;
    // px follows left edges but py follows centres, so the box starts at px and reaches half its
    // height either side of py. The first glyph starts at the origin.
    boxes.push_back(to_rect(Extent{px, py - half, px + e.x1 - e.x0, py + half}));
    previous = &glyph;
    previous_extent = e;
  }
  return boxes;
}

// A layout placed as one unit among the axis lines.
struct Special {
  GroupLayout layout;
  // The smallest plain position among its glyphs; it decides which axis line the layout goes
  // before.
  std::size_t rank = kNoPosition;
};

class Builder {
 public:
  // Room for every glyph captured: growing the lists glyph by glyph moved
  // them over and over.
  explicit Builder(std::size_t glyphs) {
    glyphs_.reserve(glyphs);
    lines_.reserve(glyphs);
    spaces_.reserve(glyphs);
  }

  // Appends entries [from, to) of layout as one unit: its line numbers
  // start after the last one written.
  void emit(const std::vector<CapturedGlyph>& captured, const GroupLayout& layout, std::size_t from, std::size_t to,
            bool axis_line) {
    // If the last line written is 4, this unit starts at 5.
    const std::uint32_t base = lines_.empty() ? 0 : saturating_add(lines_.back(), 1);
    for (std::size_t e = from; e < to; ++e) {
      glyphs_.push_back(captured[layout.order[e]].glyph);
      // An axis line is passed in alone, so its entries all take the base number. Other units may
      // hold several lines and add the layout's own numbers to it.
      lines_.push_back(saturating_add(base, axis_line ? 0 : layout.lines[e]));
      spaces_.push_back(layout.space_before[e]);
    }
  }

  // Moves the lists out, so it must be the last call on a builder.
  PageText build() { return PageText(std::move(glyphs_), std::move(lines_), std::move(spaces_)); }

 private:
  // The test subtracts because a + b would wrap around before it could be compared. At the limit,
  // line numbers repeat instead of starting again from 0.
  static std::uint32_t saturating_add(std::uint32_t a, std::uint32_t b) {
    return a > std::numeric_limits<std::uint32_t>::max() - b ? std::numeric_limits<std::uint32_t>::max() : a + b;
  }

  std::vector<TextGlyph> glyphs_;
  std::vector<std::uint32_t> lines_;
  std::vector<bool> spaces_;
};

}  // namespace

// Runs are emitted in the order they were captured and never sorted against each other. Within a
// run, the layout decides the order, with boxes measured along the direction of the run's first
// glyph.
PageText assemble_content_order(const std::vector<CapturedGlyph>& captured) {
  const float word_space = page_word_space_of(captured);
  Builder builder(captured.size());
  for (std::size_t start = 0; start < captured.size();) {
    const std::size_t end = run_end(captured, start);
    const UnitVector d = captured[start].unit_direction;
    std::vector<std::size_t> run;
    std::vector<Rect> boxes;
    for (std::size_t i = start; i < end; ++i) {
      run.push_back(i);
      boxes.push_back(to_rect(extent_along(captured[i].glyph, d)));
    }
    const GroupLayout layout = layout_group(captured, run, boxes, word_space);
    builder.emit(captured, layout, 0, layout.order.size(), false);
    start = end;
  }
  return builder.build();
}

PageText assemble_page_text(const std::vector<CapturedGlyph>& captured, float width, float height) {
  const float word_space = page_word_space_of(captured);
  // Runs of glyphs that carry on one another; a run turning through oblique
  // directions was set along a curve.
  std::vector<std::vector<std::size_t>> curved;
  std::vector<bool> in_curve(captured.size(), false);
  for (std::size_t start = 0; start < captured.size();) {
    const std::size_t end = run_end(captured, start);
    bool oblique = false;
    bool turning = false;
    for (std::size_t i = start; i < end; ++i) {
      oblique = oblique || is_oblique(captured[i].unit_direction);
      turning = turning || !same_direction(captured[start].unit_direction, captured[i].unit_direction);
    }
    // Both conditions are needed. A straight slanted run is oblique but does not turn, and is
    // grouped by direction below; a run that turns only between axis directions stays with the
    // axis text.
    if (oblique && turning) {
      curved.emplace_back();
      for (std::size_t i = start; i < end; ++i) {
        curved.back().push_back(i);
        in_curve[i] = true;
      }
    }
    start = end;
  }

  // Axis captures by class; oblique ones by direction.
  std::vector<std::size_t> axis;
  std::vector<std::pair<UnitVector, std::vector<std::size_t>>> oblique_groups;
  for (std::size_t i = 0; i < captured.size(); ++i) {
    if (in_curve[i]) continue;
    const UnitVector d = captured[i].unit_direction;
    if (!is_oblique(d)) {
      axis.push_back(i);
      continue;
    }
    // A group's direction is that of its first glyph and does not shift as others join. The first
    // group that matches takes the glyph.
    const auto group = std::find_if(oblique_groups.begin(), oblique_groups.end(),
                                    [&](const auto& g) { return same_direction(g.first, d); });
    if (group != oblique_groups.end()) {
      group->second.push_back(i);
    } else {
      oblique_groups.push_back({d, {i}});
    }
  }

  const std::vector<GroupLayout> layouts = axis_layouts(captured, axis, width, height, word_space);
  std::vector<Special> specials;
  std::vector<std::vector<std::size_t>> special_members;
  for (const std::vector<std::size_t>& run : curved) {
    specials.push_back(Special{layout_group(captured, run, straightened(captured, run), word_space)});
    special_members.push_back(run);
  }
  for (const auto& [d, members] : oblique_groups) {
    std::vector<Rect> boxes;
    boxes.reserve(members.size());
    for (const std::size_t i : members) boxes.push_back(to_rect(extent_along(captured[i].glyph, d)));
    specials.push_back(Special{layout_group(captured, members, boxes, word_space)});
    special_members.push_back(members);
  }

  // Where every capture would stand if all text were laid out by class
  // alone: special layouts go where their first glyph would have gone.
  std::vector<std::size_t> plain(captured.size(), kNoPosition);
  // This second layout of all captures serves only to number positions, so it is skipped when
  // there is nothing special to place.
  if (!specials.empty()) {
    std::vector<std::size_t> all(captured.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    std::size_t position = 0;
    for (const GroupLayout& layout : axis_layouts(captured, all, width, height, word_space)) {
      // Positions run on across the layouts. A glyph that is not in any layout's order keeps
      // kNoPosition and cannot lower a rank.
      for (const std::size_t i : layout.order) plain[i] = position++;
    }
    for (std::size_t s = 0; s < specials.size(); ++s) {
      for (const std::size_t i : special_members[s]) specials[s].rank = std::min(specials[s].rank, plain[i]);
    }
    std::stable_sort(specials.begin(), specials.end(),
                     [](const Special& a, const Special& b) { return a.rank < b.rank; });
  }

  Builder builder(captured.size());
  std::size_t next_special = 0;
  for (const GroupLayout& layout : layouts) {
    for (std::size_t from = 0; from < layout.order.size();) {
      // Finds the end of the line, so that special layouts go between lines and never inside one.
      std::size_t to = from + 1;
      while (to < layout.order.size() && layout.lines[to] == layout.lines[from]) ++to;
      if (next_special < specials.size()) {
        std::size_t rank = kNoPosition;
        for (std::size_t e = from; e < to; ++e) rank = std::min(rank, plain[layout.order[e]]);
        // Both ranks are plain positions. With lines ranked 0, 10 and 20 and specials ranked 3 and
        // 12, the first special goes before the second line and the other before the third. The
        // index only moves forward, which relies on the specials being sorted by rank, and so each
        // is emitted once.
        while (next_special < specials.size() && specials[next_special].rank < rank) {
          const GroupLayout& special = specials[next_special++].layout;
          builder.emit(captured, special, 0, special.order.size(), false);
        }
      }
      builder.emit(captured, layout, from, to, true);
      from = to;
    }
  }
  // What is left ranks below no remaining line: specials that follow the last axis line, or all of
  // them when the page has no axis text.
  for (; next_special < specials.size(); ++next_special) {
    const GroupLayout& special = specials[next_special].layout;
    builder.emit(captured, special, 0, special.order.size(), false);
  }
  return builder.build();
}

}  // namespace vl::render::text
