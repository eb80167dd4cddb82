/*
 * Keeps the selection of form widgets and turns pointer work on them into rectangles and edits.
 * The selection is one primary key plus an ordered list of others, and keys hold a field name and
 * a widget index, not pointers, so they are looked up again in the current fields whenever they
 * are used. After the fields change, sync_selection must run to drop keys that no longer resolve.
 * Hit tests and dragging work in screen space, while edits carry PDF rectangles.
 */
#include "desktop/models/field_selection.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "desktop/canvas/page_overlays.hpp"
#include "forms/field_props.hpp"

namespace vl::desktop::prepare {
namespace {

constexpr float kHandleReach = 6;

// Points on the border count as inside.
bool holds(const canvas::Rect& r, std::array<float, 2> p) {
  return p[0] >= r[0] && p[0] <= r[2] && p[1] >= r[1] && p[1] <= r[3];
}

// Rectangles that merely touch also meet, so a marquee without any area still catches the widget
// it lies on.
bool meets(const canvas::Rect& a, const canvas::Rect& b) {
  return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

// Calls f(key, screen rectangle) for every widget on the page, in order,
// until it answers true.
template <typename F>
void each_on_page(std::span<const forms::Field> fields, std::uint64_t page, const canvas::PagePlacement& placement,
                  const render::inspect::PageGeometry& geometry, F&& f) {
  for (const forms::Field& field : fields) {
    for (std::size_t i = 0; i < field.widgets.size(); ++i) {
      if (field.widgets[i].page != page) continue;
      if (f(field, i, widget_screen_rect(placement, geometry, field.widgets[i].rect))) return;
    }
  }
}

}  // namespace

bool is_selected(const PrepareState& state, const WidgetKey& key) {
  return state.primary == key || std::find(state.others.begin(), state.others.end(), key) != state.others.end();
}

void clear_selection(PrepareState& state) {
  state.primary.reset();
  state.others.clear();
}

// A plain selection replaces everything; an additive one toggles the key. Without a primary, an
// additive selection acts as a plain one.
void select(PrepareState& state, const WidgetKey& key, bool additive) {
  if (!additive || !state.primary) {
    state.primary = key;
    state.others.clear();
    return;
  }
  if (state.primary == key) {
    if (state.others.empty()) {
      state.primary.reset();
    } else {
      // Toggling the primary off promotes the oldest of the others: with primary A and others B,
      // C, the result is primary B and others C.
      state.primary = state.others.front();
      state.others.erase(state.others.begin());
    }
    return;
  }
  if (const auto at = std::find(state.others.begin(), state.others.end(), key); at != state.others.end()) {
    state.others.erase(at);
  } else {
    state.others.push_back(key);
  }
}

// Several selected widgets of one field give its name once, with the primary's field first.
std::vector<std::string> unique_names(const PrepareState& state) {
  std::vector<std::string> names;
  const auto add = [&](const WidgetKey& key) {
    if (std::find(names.begin(), names.end(), key.name) == names.end()) names.push_back(key.name);
  };
  if (state.primary) add(*state.primary);
  for (const WidgetKey& key : state.others) add(key);
  return names;
}

// The first widget in field order becomes the primary.
void select_all_on_page(PrepareState& state, std::span<const forms::Field> fields, std::uint64_t page) {
  clear_selection(state);
  for (const forms::Field& field : fields) {
    for (std::size_t i = 0; i < field.widgets.size(); ++i) {
      if (field.widgets[i].page != page) continue;
      WidgetKey key{field.name, i};
      if (!state.primary) {
        state.primary = std::move(key);
      } else {
        state.others.push_back(std::move(key));
      }
    }
  }
}

void sync_selection(PrepareState& state, std::span<const forms::Field> fields) {
  std::erase_if(state.others, [&](const WidgetKey& key) { return widget_of(fields, key) == nullptr; });
  // The exchange clears the request as it reads it, so a new field is selected once and later
  // calls leave the user's selection alone.
  if (const std::optional<std::uint64_t> count = std::exchange(state.select_new_field, std::nullopt)) {
    // More fields than the stored count means that one was appended, and it is taken from the end
    // of the list. With an unchanged count, the new widget went into the primary's field instead.
    if (fields.size() > *count) {
      state.primary = WidgetKey{fields.back().name, 0};
      state.others.clear();
    } else if (state.primary) {
      // A radio button added to the selected group is that field's last widget.
      if (const forms::Field* field = field_by_name(fields, state.primary->name); field && !field->widgets.empty()) {
        state.primary->widget = field->widgets.size() - 1;
      }
    }
  }
  // Checked after the request is handled, since that may have replaced the primary.
  if (state.primary && !widget_of(fields, *state.primary)) state.primary.reset();
  // A primary that reappears among the others (renames) stays primary only.
  if (state.primary) std::erase(state.others, *state.primary);
}

void cancel_drag(PrepareState& state) {
  state.drag = FieldDrag{};
  state.wait_for_release = true;
  // An empty saved list and no saved list differ: the first restores an empty selection, the
  // second leaves the current one as it is. The saved list holds the primary at its front.
  if (std::optional<std::vector<WidgetKey>> saved = std::exchange(state.saved, std::nullopt)) {
    clear_selection(state);
    if (!saved->empty()) {
      state.primary = saved->front();
      state.others.assign(saved->begin() + 1, saved->end());
    }
  }
}

// The pointer leads into the caller's fields and is valid only as long as they are.
const forms::Field* field_by_name(std::span<const forms::Field> fields, std::string_view name) {
  for (const forms::Field& field : fields) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

// Null covers both a missing field and a widget index past the field's end, for instance after a
// widget was removed.
const forms::Widget* widget_of(std::span<const forms::Field> fields, const WidgetKey& key) {
  const forms::Field* field = field_by_name(fields, key.name);
  return field && key.widget < field->widgets.size() ? &field->widgets[key.widget] : nullptr;
}

canvas::Rect widget_screen_rect(const canvas::PagePlacement& placement, const render::inspect::PageGeometry& geometry,
                                const std::array<double, 4>& rect) {
  return canvas::pdf_rect_to_screen(placement, geometry,
                                    {static_cast<float>(rect[0]), static_cast<float>(rect[1]),
                                     static_cast<float>(rect[2]), static_cast<float>(rect[3])});
}

// Where widgets overlap, the first in field order wins, because the walk stops at the first hit.
std::optional<WidgetKey> widget_at(std::span<const forms::Field> fields, std::uint64_t page,
                                   const canvas::PagePlacement& placement,
                                   const render::inspect::PageGeometry& geometry, std::array<float, 2> point) {
  std::optional<WidgetKey> found;
  each_on_page(fields, page, placement, geometry, [&](const forms::Field& field, std::size_t i, const canvas::Rect& r) {
    if (holds(r, point)) found = WidgetKey{field.name, i};
    return found.has_value();
  });
  return found;
}

std::vector<WidgetKey> widgets_meeting(std::span<const forms::Field> fields, std::uint64_t page,
                                       const canvas::PagePlacement& placement,
                                       const render::inspect::PageGeometry& geometry, const canvas::Rect& area) {
  std::vector<WidgetKey> keys;
  each_on_page(fields, page, placement, geometry, [&](const forms::Field& field, std::size_t i, const canvas::Rect& r) {
    if (meets(r, area)) keys.push_back({field.name, i});
    // Answering false keeps the walk going, so every widget on the page is tested.
    return false;
  });
  return keys;
}

// Only ever adds: keys that are already selected stay selected, unlike with an additive select.
void add_marquee(PrepareState& state, std::span<const WidgetKey> keys) {
  for (const WidgetKey& key : keys) {
    if (!state.primary) {
      state.primary = key;
    } else if (!is_selected(state, key)) {
      state.others.push_back(key);
    }
  }
}

// Screen y grows downwards, so index 1 is the top. The flags tell whether the corner moves the
// left edge and the top edge.
std::array<Handle, 4> corner_handles(const canvas::Rect& r) {
  return {Handle{{r[0], r[1]}, true, true}, Handle{{r[2], r[1]}, false, true}, Handle{{r[0], r[3]}, true, false},
          Handle{{r[2], r[3]}, false, false}};
}

bool near_handle(std::array<float, 2> handle, std::array<float, 2> pointer) {
  return std::hypot(handle[0] - pointer[0], handle[1] - pointer[1]) <= kHandleReach;
}

std::optional<Handle> corner_handle_at(const canvas::Rect& screen, std::array<float, 2> pointer) {
  for (const Handle& handle : corner_handles(screen)) {
    if (near_handle(handle.at, pointer)) return handle;
  }
  return std::nullopt;
}

canvas::Rect drag_rect(const canvas::Rect& r, const FieldDrag& drag, float dx, float dy) {
  switch (drag.kind) {
    case DragKind::Move: return {r[0] + dx, r[1] + dy, r[2] + dx, r[3] + dy};
    case DragKind::Resize: {
      canvas::Rect out = r;
      out[drag.moves_left ? 0 : 2] += dx;
      out[drag.moves_top ? 1 : 3] += dy;
      // Dragging an edge past the opposite one flips the box, so the edges are put back in order:
      // with x from 10 to 50, moving the left edge by 60 gives 50 to 70.
      return {std::min(out[0], out[2]), std::min(out[1], out[3]), std::max(out[0], out[2]), std::max(out[1], out[3])};
    }
    default: return r;
  }
}

// Measures the straight distance, so 0.8 across and 0.8 down (about 1.13) is enough although
// neither is alone.
bool moved_enough(std::array<float, 2> start, std::array<float, 2> pointer) {
  return std::hypot(pointer[0] - start[0], pointer[1] - start[1]) >= 1;
}

// The tolerance keeps rounding in the arithmetic from passing for a change.
bool rects_differ(const std::array<double, 4>& a, const std::array<double, 4>& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::abs(a[i] - b[i]) > 0.000001) return true;
  }
  return false;
}

// Only the rectangle is set here, and only for the one widget that the key names.
engine::Edit widget_rect_edit(const WidgetKey& key, const std::array<double, 4>& rect) {
  forms::FieldProps props;
  props.rect = forms::WidgetRect{key.widget, rect};
  return engine::SetFieldProperties{key.name, std::make_shared<const forms::FieldProps>(std::move(props))};
}

// Deletes whole fields, even if just one of a field's widgets is selected. Going through the
// unique names keeps a field from being deleted twice in one batch.
std::optional<engine::Edit> delete_edit(const PrepareState& state) {
  const std::vector<std::string> names = unique_names(state);
  if (names.empty()) return std::nullopt;
  if (names.size() == 1) return engine::DeleteField{names.front()};
  engine::Batch batch{"Delete " + std::to_string(names.size()) + " fields", {}};
  for (const std::string& name : names) batch.edits.emplace_back(engine::DeleteField{name});
  return engine::Edit(std::move(batch));
}

}  // namespace vl::desktop::prepare
