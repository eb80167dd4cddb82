// The Prepare Form tool's selection of widgets on the pages, the drag in
// progress and the pure steps the tool takes with them: picking by click
// and marquee, hit tests, handles, move and resize rectangles, and the
// delete edit. Widget rectangles come from the engine's field list.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/core/view_types.hpp"
#include "engine/edit.hpp"
#include "forms/field.hpp"
#include "render/inspect/page_geometry.hpp"

namespace vl::desktop::prepare {

// One widget: its field's full name and its index among the field's widgets.
struct WidgetKey {
  std::string name;
  std::uint64_t widget = 0;
  bool operator==(const WidgetKey&) const = default;
};
// What the field dialogs are opened for is the same pair.
using FieldRef = WidgetKey;

enum class DragKind : std::uint8_t { Create = 0, Marquee = 1, Move = 2, Resize = 3, None = 255 };

struct FieldDrag {
  std::uint64_t page = 0;
  DragKind kind = DragKind::None;
  // Resize only; screen orientation, so top is the smaller y.
  bool moves_left = false;
  bool moves_top = false;
  std::array<float, 2> start{};  // the press point on screen
  // The pointer when last seen, for a release off the canvas.
  std::optional<std::array<float, 2>> pointer{};
};

struct PrepareState {
  // The field count when a field was added; the next longer list selects it.
  std::optional<std::uint64_t> select_new_field;
  // Never holds the primary.
  std::vector<WidgetKey> others;
  // The arranging anchor, and the one widget that moves or resizes.
  std::optional<WidgetKey> primary;
  // The selection before a marquee began (primary first), for Escape.
  std::optional<std::vector<WidgetKey>> saved;
  FieldDrag drag;
  // Set by a cancelled drag: the pointer is ignored until the button is up.
  bool wait_for_release = false;
};

bool is_selected(const PrepareState& state, const WidgetKey& key);
void clear_selection(PrepareState& state);
// Additive with a primary: the primary gives way to the first other, an
// other leaves the list, any other widget joins it. Else the widget alone.
void select(PrepareState& state, const WidgetKey& key, bool additive);
// The selection's distinct field names, primary first.
std::vector<std::string> unique_names(const PrepareState& state);
// Every widget on the page, in field and widget order, the first primary.
void select_all_on_page(PrepareState& state, std::span<const forms::Field> fields, std::uint64_t page);
// Drops keys of widgets that are gone and selects a just-added field (or,
// for a radio button added to the selected group, its last widget).
void sync_selection(PrepareState& state, std::span<const forms::Field> fields);
// Ends the drag, brings back the selection saved by a marquee and waits
// for the button to go up.
void cancel_drag(PrepareState& state);

// The first field of that full name in document order.
const forms::Field* field_by_name(std::span<const forms::Field> fields, std::string_view name);
const forms::Widget* widget_of(std::span<const forms::Field> fields, const WidgetKey& key);

// A widget's PDF rectangle on the screen.
canvas::Rect widget_screen_rect(const canvas::PagePlacement& placement, const render::inspect::PageGeometry& geometry,
                                const std::array<double, 4>& rect);
// The first widget, in field then widget order, on the page whose screen
// rectangle holds the point (borders included).
std::optional<WidgetKey> widget_at(std::span<const forms::Field> fields, std::uint64_t page,
                                   const canvas::PagePlacement& placement,
                                   const render::inspect::PageGeometry& geometry, std::array<float, 2> point);
// Every widget on the page whose screen rectangle meets the area (touching
// counts), in field then widget order.
std::vector<WidgetKey> widgets_meeting(std::span<const forms::Field> fields, std::uint64_t page,
                                       const canvas::PagePlacement& placement,
                                       const render::inspect::PageGeometry& geometry, const canvas::Rect& area);
// Adds a marquee's widgets: the first becomes primary when there is none,
// the rest join the others unless already selected.
void add_marquee(PrepareState& state, std::span<const WidgetKey> keys);

struct Handle {
  std::array<float, 2> at{};
  bool moves_left = false;
  bool moves_top = false;
};
// Top-left, top-right, bottom-left, bottom-right.
std::array<Handle, 4> corner_handles(const canvas::Rect& screen);
// Within 6 screen points.
bool near_handle(std::array<float, 2> handle, std::array<float, 2> pointer);
std::optional<Handle> corner_handle_at(const canvas::Rect& screen, std::array<float, 2> pointer);

// The screen rectangle after dragging by (dx, dy): moved, or the dragged
// corner's edges shifted and the corners ordered again.
canvas::Rect drag_rect(const canvas::Rect& screen, const FieldDrag& drag, float dx, float dy);
// Whether the pointer went at least 1 screen point from the drag's start:
// shorter moves and resizes change nothing.
bool moved_enough(std::array<float, 2> start, std::array<float, 2> pointer);

// Whether any coordinate differs by more than a millionth of a point.
bool rects_differ(const std::array<double, 4>& a, const std::array<double, 4>& b);

// "Change field properties" with one widget's new rectangle only.
engine::Edit widget_rect_edit(const WidgetKey& key, const std::array<double, 4>& rect);
// Deletes the selection's fields: one "Delete field", or "Delete N fields"
// as one step; none without a selection.
std::optional<engine::Edit> delete_edit(const PrepareState& state);

}  // namespace vl::desktop::prepare
