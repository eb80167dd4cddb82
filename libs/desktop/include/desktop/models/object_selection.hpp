// The group selection of the page-content editing tool: objects of one
// page picked by Shift or Ctrl clicks and by a selection rectangle, at
// most 1000, the drag that marks or moves them, and the pure steps over
// them (hit test, what a rectangle catches, toggles, the move's shifted
// copy, finding the objects again after the move). Held by the document
// view, so that the text editor of the same tool can tell a press the
// group took from one of its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/core/group_moves.hpp"
#include "desktop/core/view_types.hpp"
#include "desktop/doc_view.hpp"
#include "edit/limits.hpp"
#include "edit/objects.hpp"
#include "engine/content_edits.hpp"
#include "render/inspect/page_geometry.hpp"

namespace vl::engine {
class Document;
}

namespace vl::desktop {

using edit::objects::ObjectRef;
using edit::objects::PageObject;

// A drag of the primary button: a selection rectangle, or a move of the
// group. Screen points.
struct ObjectDrag {
  std::array<float, 2> start{};
  std::array<float, 2> current{};
  bool marquee = false;
  // A rectangle that adds to the selection rather than replacing it.
  bool additive = false;
  bool operator==(const ObjectDrag&) const = default;
};

// A page's objects as the engine lists them, or why it can't.
struct PageListing {
  std::vector<PageObject> objects;
  std::optional<std::string> error;
};

struct ObjectSelection {
  // The document revision the listings and the selection are of.
  std::optional<std::uint64_t> revision;
  // The page holding the selection; none while nothing is selected.
  std::optional<std::uint64_t> page;
  // A press swallowed there while text is edited, until the button is up.
  std::optional<std::uint64_t> blocked_page;
  // In the order they were added.
  std::vector<PageObject> objects;
  // The selection where a move handed over but not yet seen applied puts
  // it, to find the objects again afterwards.
  std::optional<std::vector<PageObject>> moved;
  // The move waiting for the end of the frame.
  std::optional<engine::MoveObjects> pending;
  // Translated, for the notice.
  std::optional<std::string> message;
  // At most kKeptPages pages.
  std::map<std::uint64_t, PageListing> page_objects;
  std::optional<ObjectDrag> drag;
  // This frame's press was the group's (refused while text is edited).
  bool pointer_taken = false;
  // The document must not react to the pointer now (a dialog is open).
  bool suspended = false;
  // The UI frame the state was last brought up to date in.
  std::optional<int> frame;
};

namespace object_ui {

inline constexpr std::size_t kMostSelected = edit::kMaxMovedObjects;
inline constexpr std::size_t kKeptPages = 8;
// Pointer travel (screen) a move must exceed to become an edit, and both
// sides of a selection rectangle to catch anything.
inline constexpr float kSmallestTravel = 3;
// Around an object's screen rectangle, on every side.
inline constexpr float kHitReach = 2;
// Each coordinate of an object found again after a move, PDF units.
inline constexpr double kSamePlace = 0.01;

inline constexpr std::string_view kTooMany = "Select at most 1000 objects at a time.";
inline constexpr std::string_view kNotTogether = "This page contains objects that cannot be selected together.";
inline constexpr std::string_view kFinishText =
    "Finish or discard the text being edited before selecting several objects.";

// Nothing selected, no drag; the listings, the message and the flags stay.
void clear(ObjectSelection& state);
// Suspended, the drag ends and no press stays swallowed.
void set_suspended(ObjectSelection& state, bool suspended);

// The page's listing from the cache (emptied first when it holds
// kKeptPages other pages), read from the engine on a miss.
PageListing listing(ObjectSelection& state, const engine::Document& document, std::uint64_t page);

canvas::Rect object_screen_rect(const canvas::PagePlacement& placement, const render::inspect::PageGeometry& geometry,
                                const PageObject& object);
std::vector<canvas::Rect> screen_rects(const canvas::PagePlacement& placement,
                                       const render::inspect::PageGeometry& geometry,
                                       std::span<const PageObject> objects);

// The object under the point: added items before text, text before images,
// whatever lies on top; within a kind the last listed first. Rectangles
// grown by kHitReach, edges included. `rects` are the objects' own.
std::optional<std::size_t> object_at(std::span<const PageObject> objects, std::span<const canvas::Rect> rects,
                                     std::array<float, 2> point);

bool holds(std::span<const PageObject> objects, const ObjectRef& id);

enum class Toggle : std::uint8_t { Added, Removed, Full };
// An object already selected leaves, another joins unless kMostSelected
// are selected.
Toggle toggle(std::vector<PageObject>& selection, const PageObject& object);

// Whether the pointer went more than kSmallestTravel from the press.
bool travelled(const ObjectDrag& drag);

// The rectangle spanned by the two points, clipped to the page.
canvas::Rect marquee_rect(std::array<float, 2> a, std::array<float, 2> b, const canvas::Rect& page);
// Appends, in list order, every listed object whose rectangle meets the
// marquee (touching counts) and is not selected yet; a marquee no wider or
// taller than kSmallestTravel catches nothing. False, and the selection
// as it was, when that would make more than kMostSelected.
bool add_caught(std::vector<PageObject>& selection, std::span<const PageObject> listed,
                std::span<const canvas::Rect> rects, const canvas::Rect& marquee);

// The union of the rectangles; zero size for none.
canvas::Rect group_box(std::span<const canvas::Rect> rects);

// Copies with (dx, dy) added to every rectangle.
std::vector<PageObject> shifted(std::span<const PageObject> objects, double dx, double dy);
engine::MoveObjects move_edit(std::span<const PageObject> objects, std::uint64_t page, double dx, double dy);
// The selection's move by (dx, dy) points of the displayed page (y down)
// left pending, with where it puts the objects; kNotMoved as the message
// when the engine can't make it a displacement of the page.
void queue_move(ObjectSelection& state, const engine::Document& document, std::uint64_t page, double dx, double dy);

// Each expected object matched, in order, to the one listed object of the
// same kind, label and text within kSamePlace on every coordinate; none
// when any has no match, several, or one already taken.
std::optional<std::vector<PageObject>> find_moved(std::span<const PageObject> listed,
                                                  std::span<const PageObject> expected);

}  // namespace object_ui

// The objects of one page selected together by the text editor.
inline ObjectSelection& objects_of(DocView& view) { return view.held.of<ObjectSelection>(); }
inline const ObjectSelection& objects_of(const DocView& view) { return view.held.of<ObjectSelection>(); }

}  // namespace vl::desktop
