// The layout run: page areas chosen in turn, content flowing from content
// area to content area and page to page, instance counts from the data,
// and the limits that stop a runaway form.
#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

#include "base/utf8.hpp"
#include "layout/context.hpp"
#include "xfa/limits.hpp"
#include "xfa/som.hpp"

namespace vl::xfa::layout {

namespace {

// Used when the root subform has no page set, or an empty one. With no max_occur the test in
// new_page accepts it for page after page. The content area leaves 36 units on each side of a 612
// by 792 page, the size current_area also falls back on.
const model::PageArea& default_page_area() {
  static const model::PageArea area = [] {
    model::PageArea a;
    a.max_occur = std::nullopt;
    a.content_areas = {Rect::make(36, 36, 540, 720)};
    return a;
  }();
  return area;
}

std::string decimal(std::uint64_t n) { return std::to_string(n); }

// The page total is known once layout has ended, so reference_text writes a placeholder and this
// pass swaps in the number. Lines were already broken with the placeholder in them; they are not
// broken again here.
void replace_placeholder(std::vector<Page>& pages) {
  std::string placeholder;
  base::utf8::append(placeholder, kPageCountPlaceholder);
  const std::string count = decimal(pages.size());
  for (Page& page : pages) {
    for (Item& item : page.items) {
      auto* t = std::get_if<TextItem>(&item);
      if (t == nullptr) continue;
      std::string& s = t->run.text;
      // The search resumes behind the inserted count, so it moves forward through the text and
      // ends.
      for (std::size_t at = s.find(placeholder); at != std::string::npos; at = s.find(placeholder, at + count.size())) {
        s.replace(at, placeholder.size(), count);
      }
    }
  }
}

}  // namespace

// The node counts by address and the width by its bits, so a cached size is found again only for
// the same node object at exactly the same width and depth.
std::size_t MeasureKeyHash::operator()(const MeasureKey& k) const {
  std::size_t h = std::hash<const void*>{}(k.node);
  h ^= std::hash<std::uint64_t>{}(k.width_bits) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  h ^= std::hash<int>{}(k.depth) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

// The node's own paragraph and font settings are laid over the parent's. The data path stays the
// parent's; child adds the step for a named instance.
Inherited Inherited::for_node(const Inherited& parent, const model::NodeBase& node) {
  return Inherited{model::ParaStyle::resolve(node.para, parent.para),
                   model::TextStyle::resolve(node.font, parent.style), parent.data_path};
}

Inherited Inherited::child(const Inherited& parent, const model::NodeBase& node, std::uint64_t index) {
  Inherited out = for_node(parent, node);
  out.data_path = script::som_step(parent.data_path, node.name, index);
  return out;
}

LayoutContext::LayoutContext(const model::Subform& root, const std::vector<model::PageNumberField>& page_numbers,
                             const std::vector<model::PageArea>& page_areas, const data::DataNode* data)
    : root_(root), page_numbers_(page_numbers), page_areas_(page_areas), data_(data), uses_(page_areas.size(), 0) {}

// Measuring gives back a size, not a status, so a spent budget shows up here, at the next call
// that can fail. The counter is not reset during a run, so once this fails it keeps failing.
Status LayoutContext::check_measure_limit() const {
  if (measures_ > kMaxMeasures) return base::err(Error::message("the form is nested too deeply to lay out"));
  return base::ok_status<Error>();
}

bool LayoutContext::count_measure() { return ++measures_ <= kMaxMeasures; }

// An instance costs one unit of the measuring budget, so a huge instance count ends even when the
// instances put nothing on a page.
Status LayoutContext::count_instance() {
  count_measure();
  return check_measure_limit();
}

// The count goes up before the test: object number kMaxObjects is accepted and the next one
// refused. Before the first page exists an item is counted but dropped.
Status LayoutContext::push_item(Item item) {
  VL_CHECK(check_measure_limit());
  if (++objects_ > kMaxObjects) {
    // Tells lay_out that the pages made so far are worth keeping, unlike after other errors.
    stopped_by_limit_ = true;
    return base::err(Error::message("the form has too many objects to lay out"));
  }
  if (!pages_.empty()) pages_.back().items.push_back(std::move(item));
  return base::ok_status<Error>();
}

// A text is reported once, however often it is raised. Past kMaxWarnings new texts are remembered
// in seen_ but no longer listed.
void LayoutContext::warn(std::string text) {
  if (!seen_.insert(text).second) return;
  if (warnings_.size() < kMaxWarnings) warnings_.push_back(std::move(text));
}

Status LayoutContext::new_page() {
  if (pages_.size() > kMaxPages - 1) {
    stopped_by_limit_ = true;
    return base::err(Error::message("the form lays out to more than " + decimal(kMaxPages) + " pages"));
  }
  if (page_areas_.empty()) return base::err(Error::in_template("the template has no page area"));
  // The last area is the fallback when all have reached their max_occur. With limits 1 and 2, page
  // one takes the first area, pages two and three the second, and page four the second again.
  std::size_t chosen = page_areas_.size() - 1;
  for (std::size_t i = 0; i < page_areas_.size(); ++i) {
    if (!page_areas_[i].max_occur || uses_[i] < *page_areas_[i].max_occur) {
      chosen = i;
      break;
    }
  }
  ++uses_[chosen];
  const model::PageArea& area = page_areas_[chosen];
  // The page must exist before its content is placed, because push_item adds to the last page.
  pages_.push_back(Page{{}, area.width, area.height});
  const Rect first =
      area.content_areas.empty() ? Rect::make(0, 0, area.width, area.height) : area.content_areas.front();
  // The area starts out Empty: a block of any height may go in, and a break_before that follows at
  // once makes no further page.
  cursor_ = Cursor{chosen, 0, first, first.y, CursorState::Empty};

  // Content of a page area starts from default styles and a path of its own, headed by the area's
  // name, and takes nothing from the root subform.
  Inherited inherited;
  if (area.name) inherited.data_path = *area.name + "[0]";
  const Rect page = Rect::make(0, 0, area.width, area.height);
  const std::vector<std::uint64_t> indexes = script::same_name_indexes(area.content);
  for (std::size_t i = 0; i < area.content.size(); ++i) {
    VL_CHECK(place_positioned(*this, area.content[i], page, inherited, 1, indexes[i]));
  }
  return base::ok_status<Error>();
}

// The remaining content areas of the page are used up first, in order; after the last one a new
// page begins.
Status LayoutContext::next_area() {
  if (cursor_.state != CursorState::NoPage) {
    const model::PageArea& area = page_areas_[cursor_.page_area];
    if (cursor_.content_area + 1 < area.content_areas.size()) {
      ++cursor_.content_area;
      cursor_.area = area.content_areas[cursor_.content_area];
      cursor_.y = cursor_.area.y;
      cursor_.state = CursorState::Empty;
      return base::ok_status<Error>();
    }
  }
  return new_page();
}

// Returns true when the flow moved on, after which the caller must read the cursor again. An
// unused area takes a block of any height, so a block too tall for a whole area doesn't leave an
// empty one behind. The 0.01 absorbs rounding: with an area from 36 to 756 and the cursor at 700,
// a height of 56.005 stays and 60 moves.
base::Result<bool, Error> LayoutContext::ensure_room(double height) {
  const CurrentArea current = current_area();
  if (current.y + height <= current.area.y + current.area.height + 0.01 || !current.used) return false;
  VL_CHECK(next_area());
  return true;
}

CurrentArea LayoutContext::current_area() const {
  if (cursor_.state == CursorState::NoPage) return CurrentArea{Rect::make(0, 0, 612, 792), 0, false};
  return CurrentArea{cursor_.area, cursor_.y, cursor_.state == CursorState::Used};
}

// A negative height counts as zero, so the cursor can't move up. Even a height of zero marks the
// area as used.
void LayoutContext::advance(double height) {
  if (cursor_.state == CursorState::NoPage) return;
  cursor_.y += nmax(height, 0);
  cursor_.state = CursorState::Used;
}

// Moves the cursor but leaves the state alone: a top margin in an empty area must not make
// ensure_room push the first block on to the next one.
void LayoutContext::advance_margin(double length) {
  if (cursor_.state == CursorState::NoPage) return;
  cursor_.y += nmax(length, 0);
}

// A later content area counts as content even while it is still empty, since the flow has already
// gone past an earlier one on this page.
bool LayoutContext::page_has_content() const {
  return !pages_.empty() && (cursor_.state == CursorState::Used || cursor_.content_area > 0);
}

// Page number fields come before field values. The current page is the number of pages begun so
// far, so the answer depends on when the text is laid out. An unknown reference gives empty text.
std::string LayoutContext::reference_text(std::string_view reference) const {
  for (const model::PageNumberField& f : page_numbers_) {
    if (f.id != reference) continue;
    if (f.page_count) {
      std::string out;
      base::utf8::append(out, kPageCountPlaceholder);
      return out;
    }
    return decimal(pages_.size());
  }
  const auto found = reference_values_.find(std::string(reference));
  return found == reference_values_.end() ? std::string() : found->second;
}

// The callback holds a pointer to this context and must not outlive it.
text::TextCallback LayoutContext::callback() const {
  return [this](std::string_view reference) { return reference_text(reference); };
}

std::string LayoutContext::unique_name(const std::string& name) {
  // A reference into the map, so the loop below also saves the suffix it reached. Asking for a, a
  // and a_2 gives a, a_2 and a_2_2.
  std::uint64_t& count = name_counts_[name];
  ++count;
  // A name given out before, by a field of that name or as a suffixed
  // one, is never handed out twice: the next free suffix is taken.
  std::string made = count == 1 ? name : name + "_" + decimal(count);
  while (names_made_.contains(made)) made = name + "_" + decimal(++count);
  names_made_.insert(made);
  return made;
}

// Moves the pages and warnings out, so it belongs at the end of the run, when the page count is
// final.
Layout LayoutContext::take_result() {
  replace_placeholder(pages_);
  return Layout{std::move(pages_), std::move(warnings_), field_count_};
}

// A flowing subform can be split between content areas. One with a set height can't: it is
// measured and placed as a single block.
bool is_flowing(const model::Node& child) {
  const auto* s = std::get_if<model::Subform>(&child.record);
  return s != nullptr && (s->layout == model::Layout::Tb || s->layout == model::Layout::Table) && !s->base.h;
}

bool is_row(const model::Node& child) {
  const auto* s = std::get_if<model::Subform>(&child.record);
  return s != nullptr && s->layout == model::Layout::Row;
}

std::uint32_t instance_count(const LayoutContext& c, const model::Node& child, std::string_view parent_path) {
  const auto* s = std::get_if<model::Subform>(&child.record);
  if (s == nullptr) return 1;
  std::uint64_t count = 0;
  // Data is counted only for a named subform that may occur other than exactly once; an unset
  // maximum passes this test. Otherwise occurrences decides from a count of zero.
  if (s->base.name && c.data() != nullptr && s->occur.max != std::optional<std::uint32_t>(1)) {
    count = data::count_at_path(*c.data(), data::data_path(c.root(), parent_path), *s->base.name);
  }
  return occurrences(s->occur, count);
}

// When two fields share an id, the one visited later wins, and page area content is visited after
// the subform's own children. A field without a text value is stored as empty text.
void collect_reference_values(const model::Node& node, std::unordered_map<std::string, std::string>& map, int depth) {
  if (depth > kMaxDepth) return;
  const auto all = [&map, depth](const std::vector<model::Node>& children) {
    for (const model::Node& child : children) collect_reference_values(child, map, depth + 1);
  };
  if (const auto* s = std::get_if<model::Subform>(&node.record)) {
    all(s->children);
    if (s->page_set) {
      for (const model::PageArea& area : *s->page_set) all(area.content);
    }
  } else if (const auto* a = std::get_if<model::Area>(&node.record)) {
    all(a->children);
  } else if (const auto* f = std::get_if<model::Field>(&node.record)) {
    if (f->base.id) map[*f->base.id] = f->value.as_text().value_or(std::string());
  }
}

// Without a position, x and width are read from the current content area anew for each instance; a
// nested subform gets both from its parent. Breaks apply once, before the first and after the last
// instance, not between instances.
Status flow_subform(LayoutContext& c, const model::Node& child, std::optional<std::pair<double, double>> position,
                    const Inherited& inherited, int depth, std::uint64_t base_index) {
  const auto* s = std::get_if<model::Subform>(&child.record);
  if (depth > kMaxDepth || s == nullptr) return base::ok_status<Error>();
  VL_CHECK(c.check_measure_limit());
  if (s->break_before && c.page_has_content()) VL_CHECK(c.new_page());
  const std::uint32_t n = instance_count(c, child, inherited.data_path);
  const std::vector<std::uint64_t> indexes = script::same_name_indexes(s->children);
  for (std::uint32_t k = 0; k < n; ++k) {
    VL_CHECK(c.count_instance());
    const Inherited ik = Inherited::child(inherited, s->base, base_index + k);
    const CurrentArea current = c.current_area();
    const double x = position ? position->first : current.area.x;
    const double avail = position ? position->second : current.area.width;
    double w = s->base.w.value_or(avail);
    w = clamp_extent(w, s->base.min_w, s->base.max_w);
    // Even a width set in the form is cut to the space on offer, which itself counts as at least
    // 1.
    w = nmin(w, nmax(avail, 1));
    if (is_flowing(child)) {
      const Insets& m = s->base.margin;
      c.advance_margin(m.top);
      const double x2 = x + m.left;
      const double inner = nmax(w - m.left - m.right, 1);
      if (s->layout == model::Layout::Table) {
        VL_CHECK(flow_table(c, *s, x2, inner, ik, depth));
      } else {
        for (std::size_t j = 0; j < s->children.size(); ++j) {
          const model::Node& kid = s->children[j];
          if (!model::takes_space(kid.base().presence)) continue;
          if (is_flowing(kid)) {
            VL_CHECK(flow_subform(c, kid, std::pair{x2, inner}, ik, depth + 1, indexes[j]));
          } else {
            VL_CHECK(flow_blocks(c, kid, x2, inner, ik, depth + 1, indexes[j]));
          }
        }
      }
      c.advance_margin(m.bottom);
    } else {
      const double h = measure(c, child, w, inherited, depth).height;
      VL_CHECK(c.ensure_room(h));
      // The cursor is read after ensure_room, which may have moved it to another area or page.
      VL_CHECK(place(c, child, Rect::make(x, c.cursor().y, w, h), inherited, depth, base_index + k));
      c.advance(h);
    }
  }
  if (s->break_after) VL_CHECK(c.new_page());
  return base::ok_status<Error>();
}

Status flow_blocks(LayoutContext& c, const model::Node& child, double x, double width, const Inherited& inherited,
                   int depth, std::uint64_t base_index) {
  // A subform laid out as one block (a row of its own layout, a fixed
  // height, positioned content) still shows one block per instance.
  const std::uint32_t n = instance_count(c, child, inherited.data_path);
  // One measurement serves all instances, since node and width are the same for each.
  const Size2 size = measure(c, child, width, inherited, depth);
  for (std::uint32_t k = 0; k < n; ++k) {
    VL_CHECK(c.count_instance());
    VL_CHECK(c.ensure_room(size.height));
    VL_CHECK(place(c, child, Rect::make(x, c.cursor().y, size.width, size.height), inherited, depth, base_index + k));
    c.advance(size.height);
  }
  return base::ok_status<Error>();
}

Status flow_table(LayoutContext& c, const model::Subform& table, double x, double width, const Inherited& inherited,
                  int depth) {
  // The column widths are worked out once for the table, so that rows line up across pages.
  const std::vector<double> widths = column_widths(table, width);
  const std::vector<std::uint64_t> indexes = script::same_name_indexes(table.children);
  // The row to repeat after a move: the first child row whose name equals the overflow leader.
  std::optional<std::size_t> header;
  if (table.overflow_leader && !table.overflow_leader->empty()) {
    for (std::size_t j = 0; j < table.children.size(); ++j) {
      if (table.children[j].base().name == table.overflow_leader && is_row(table.children[j])) {
        header = j;
        break;
      }
    }
  }
  for (std::size_t j = 0; j < table.children.size(); ++j) {
    const model::Node& kid = table.children[j];
    if (!model::takes_space(kid.base().presence)) continue;
    if (is_row(kid)) {
      const auto& row = std::get<model::Subform>(kid.record);
      const std::uint32_t m = instance_count(c, kid, inherited.data_path);
      for (std::uint32_t t = 0; t < m; ++t) {
        const double rh = row_cells(c, row, widths, width, inherited, depth + 1).height;
        VL_TRY(const bool moved, c.ensure_room(rh));
        // The header row is not preceded by a copy of itself when it is the row that moved.
        if (moved && header && j != *header) {
          const auto& head = std::get<model::Subform>(table.children[*header].record);
          const double hh = row_cells(c, head, widths, width, inherited, depth + 1).height;
          // The copy uses the header's base index, so repeated headers show the data of its first
          // instance.
          VL_CHECK(place_row(c, head, widths, Rect::make(x, c.cursor().y, width, hh), inherited, depth + 1,
                             indexes[*header]));
          c.advance(hh);
        }
        VL_CHECK(
            place_row(c, row, widths, Rect::make(x, c.cursor().y, width, rh), inherited, depth + 1, indexes[j] + t));
        c.advance(rh);
      }
    } else if (is_flowing(kid)) {
      VL_CHECK(flow_subform(c, kid, std::pair{x, width}, inherited, depth + 1, indexes[j]));
    } else {
      VL_CHECK(flow_blocks(c, kid, x, width, inherited, depth + 1, indexes[j]));
    }
  }
  return base::ok_status<Error>();
}

base::Result<Layout, Error> lay_out(model::Template form, const data::DataNode* data) {
  // The root as a node of its own: measuring and placing take nodes, and
  // the cache knows them by address for the whole run.
  const model::Node root_node{std::move(form.root)};
  const auto& root = std::get<model::Subform>(root_node.record);
  std::vector<model::PageArea> areas;
  if (root.page_set && !root.page_set->empty()) {
    areas = *root.page_set;
  } else {
    areas.push_back(default_page_area());
  }
  LayoutContext c(root, form.page_number_fields, areas, data);
  collect_reference_values(root_node, c.reference_values(), 0);
  VL_CHECK(c.new_page());
  std::optional<std::string> stopped;
  if (model::takes_space(root.base.presence)) {
    const Status flowed = flow_subform(c, root_node, std::nullopt, Inherited{}, 0, 0);
    // Too many pages or objects leave a usable partial layout. Any other failure, a spent
    // measuring budget included, gives no layout at all.
    if (!flowed.ok() && !c.stopped_by_limit()) return base::err(flowed.error());
    if (!flowed.ok()) stopped = flowed.error().fmt() + "; what follows is left out";
  }
  // The budget may have run out in a measurement after the last check, so it is looked at once
  // more before the result is taken.
  VL_CHECK(c.check_measure_limit());
  Layout out = c.take_result();
  // Said whatever other warnings came first.
  if (stopped) out.warnings.push_back(std::move(*stopped));
  return out;
}

}  // namespace vl::xfa::layout
