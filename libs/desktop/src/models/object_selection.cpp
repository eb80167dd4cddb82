/*
 * Keeps the selection of objects on a page: it lists them, finds them under a point or marquee,
 * and moves them as a group. Listings are cached per page in the state, and hit tests work on
 * screen rects computed beforehand, matched to objects by index. A move is queued as an edit
 * together with the rects the objects should end up with. Since references may differ in a later
 * listing, find_moved() recognises objects by content and place instead.
 */
#include "desktop/models/object_selection.hpp"

#include <algorithm>
#include <cmath>

#include "desktop/canvas/page_overlays.hpp"
#include "desktop/i18n.hpp"
#include "engine/session.hpp"

namespace vl::desktop::object_ui {
namespace {

// Rects that merely share an edge count as meeting.
bool meets(const canvas::Rect& a, const canvas::Rect& b) {
  return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

bool within(const canvas::Rect& r, std::array<float, 2> p, float reach) {
  return p[0] >= r[0] - reach && p[0] <= r[2] + reach && p[1] >= r[1] - reach && p[1] <= r[3] + reach;
}

bool same_place(const edit::objects::Rect& a, const edit::objects::Rect& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Negated so that a NaN coordinate counts as a different place.
    if (!(std::fabs(a[i] - b[i]) < kSamePlace)) return false;
  }
  return true;
}

bool same_object(const PageObject& listed, const PageObject& expected) {
  return listed.reference.kind == expected.reference.kind && listed.label == expected.label &&
         listed.text == expected.text && same_place(listed.rect, expected.rect);
}

}  // namespace

// The cached listings in page_objects stay, as do the suspended flag and a pending edit.
void clear(ObjectSelection& state) {
  state.page.reset();
  state.objects.clear();
  state.drag.reset();
  state.moved.reset();
  state.blocked_page.reset();
}

// Suspending ends a drag but keeps the selected objects; resuming just lowers the flag.
void set_suspended(ObjectSelection& state, bool suspended) {
  state.suspended = suspended;
  if (!suspended) return;
  state.drag.reset();
  state.blocked_page.reset();
}

PageListing listing(ObjectSelection& state, const engine::Document& document, std::uint64_t page) {
  // A full cache is emptied whole, but only for a page it doesn't hold, so rereading a kept page
  // costs nothing.
  if (state.page_objects.size() >= kKeptPages && !state.page_objects.contains(page)) state.page_objects.clear();
  auto found = state.page_objects.find(page);
  if (found == state.page_objects.end()) {
    auto listed = document.page_objects(page);
    PageListing entry;
    if (listed.ok()) {
      entry.objects = std::move(listed).value();
    } else {
      // A failure is cached like a success, so the page isn't read again until its entry is
      // dropped.
      entry.error = listed.error();
    }
    found = state.page_objects.emplace(page, std::move(entry)).first;
  }
  // Returned by value, so the caller's listing outlives a later emptying of the cache.
  return found->second;
}

canvas::Rect object_screen_rect(const canvas::PagePlacement& placement, const render::inspect::PageGeometry& geometry,
                                const PageObject& object) {
  const edit::objects::Rect& r = object.rect;
  return canvas::pdf_rect_to_screen(placement, geometry,
                                    render::Rect{static_cast<float>(r[0]), static_cast<float>(r[1]),
                                                 static_cast<float>(r[2]), static_cast<float>(r[3])});
}

std::vector<canvas::Rect> screen_rects(const canvas::PagePlacement& placement,
                                       const render::inspect::PageGeometry& geometry,
                                       std::span<const PageObject> objects) {
  std::vector<canvas::Rect> rects;
  rects.reserve(objects.size());
  for (const PageObject& object : objects) rects.push_back(object_screen_rect(placement, geometry, object));
  return rects;
}

std::optional<std::size_t> object_at(std::span<const PageObject> objects, std::span<const canvas::Rect> rects,
                                     std::array<float, 2> point) {
  using edit::objects::ObjectKind;
  // Kind outranks list order: an added object under the point wins over text, and text over an
  // image. Within a kind the search runs from the end, so the later of two overlapping objects is
  // found.
  for (const ObjectKind kind : {ObjectKind::Added, ObjectKind::Text, ObjectKind::Image}) {
    // The smaller size bounds the index in case the two spans differ in length.
    for (std::size_t i = std::min(objects.size(), rects.size()); i-- > 0;) {
      if (objects[i].reference.kind == kind && within(rects[i], point, kHitReach)) return i;
    }
  }
  return std::nullopt;
}

bool holds(std::span<const PageObject> objects, const ObjectRef& id) {
  return std::any_of(objects.begin(), objects.end(), [&](const PageObject& o) { return o.reference == id; });
}

// Removal is tried before the limit is checked, so an object can still be deselected when the
// selection is full.
Toggle toggle(std::vector<PageObject>& selection, const PageObject& object) {
  const auto at = std::find_if(selection.begin(), selection.end(),
                               [&](const PageObject& o) { return o.reference == object.reference; });
  if (at != selection.end()) {
    selection.erase(at);
    return Toggle::Removed;
  }
  if (selection.size() >= kMostSelected) return Toggle::Full;
  selection.push_back(object);
  return Toggle::Added;
}

bool travelled(const ObjectDrag& drag) {
  return std::hypot(drag.current[0] - drag.start[0], drag.current[1] - drag.start[1]) > kSmallestTravel;
}

// The corners may come in any order. Dragging from (50, 80) to (-10, 20) on a page of 0, 0, 100,
// 100 gives 0, 20, 50, 80. The page rect must have its edges in ascending order, as std::clamp
// requires.
canvas::Rect marquee_rect(std::array<float, 2> a, std::array<float, 2> b, const canvas::Rect& page) {
  const auto x = [&](float v) { return std::clamp(v, page[0], page[2]); };
  const auto y = [&](float v) { return std::clamp(v, page[1], page[3]); };
  return {x(std::min(a[0], b[0])), y(std::min(a[1], b[1])), x(std::max(a[0], b[0])), y(std::max(a[1], b[1]))};
}

bool add_caught(std::vector<PageObject>& selection, std::span<const PageObject> listed,
                std::span<const canvas::Rect> rects, const canvas::Rect& marquee) {
  // A marquee too thin in either direction catches nothing, which still counts as success.
  if (!(marquee[2] - marquee[0] > kSmallestTravel && marquee[3] - marquee[1] > kSmallestTravel)) return true;
  // Grown as a copy so that exceeding the limit leaves the selection as it was, rather than partly
  // extended.
  std::vector<PageObject> grown = selection;
  for (std::size_t i = 0; i < std::min(listed.size(), rects.size()); ++i) {
    if (meets(rects[i], marquee) && !holds(grown, listed[i].reference)) grown.push_back(listed[i]);
  }
  if (grown.size() > kMostSelected) return false;
  selection = std::move(grown);
  return true;
}

canvas::Rect group_box(std::span<const canvas::Rect> rects) {
  if (rects.empty()) return {};
  // Starts from a real rect; starting from zeros would pull the origin into the box.
  canvas::Rect box = rects.front();
  for (const canvas::Rect& r : rects) {
    box = {std::min(box[0], r[0]), std::min(box[1], r[1]), std::max(box[2], r[2]), std::max(box[3], r[3])};
  }
  return box;
}

std::vector<PageObject> shifted(std::span<const PageObject> objects, double dx, double dy) {
  std::vector<PageObject> out(objects.begin(), objects.end());
  for (PageObject& o : out) o.rect = {o.rect[0] + dx, o.rect[1] + dy, o.rect[2] + dx, o.rect[3] + dy};
  return out;
}

engine::MoveObjects move_edit(std::span<const PageObject> objects, std::uint64_t page, double dx, double dy) {
  engine::MoveObjects edit{{}, page, dx, dy};
  edit.objects.reserve(objects.size());
  for (const PageObject& o : objects) edit.objects.push_back(o.reference);
  return edit;
}

// If the displacement can't be worked out, just the message is set, and no move is queued.
// Otherwise the expected rects and the edit are built from the same converted u and v, so they
// agree.
void queue_move(ObjectSelection& state, const engine::Document& document, std::uint64_t page, double dx, double dy) {
  auto displacement = document.page_displacement(page, dx, dy);
  if (!displacement.ok()) {
    state.message = std::string(i18n::tr(kNotMoved));
    return;
  }
  const auto [u, v] = *displacement;
  state.moved = shifted(state.objects, u, v);
  state.pending = move_edit(state.objects, page, u, v);
}

// Gives the listed counterparts in the order of the expected objects, or nothing if even one is
// missing or ambiguous.
std::optional<std::vector<PageObject>> find_moved(std::span<const PageObject> listed,
                                                  std::span<const PageObject> expected) {
  std::vector<PageObject> found;
  found.reserve(expected.size());
  for (const PageObject& want : expected) {
    const PageObject* match = nullptr;
    for (const PageObject& candidate : listed) {
      if (!same_object(candidate, want)) continue;
      // Two alike in the same place: which one was moved can't be told.
      if (match) return std::nullopt;
      match = &candidate;
    }
    // Two expected objects that match the same listed one also fail, since one object can't stand
    // for both.
    if (!match || holds(found, match->reference)) return std::nullopt;
    found.push_back(*match);
  }
  return found;
}

}  // namespace vl::desktop::object_ui
