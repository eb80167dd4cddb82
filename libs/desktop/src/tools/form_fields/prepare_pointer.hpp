// The Prepare Form tool's pointer on one page: adding a field of the
// chosen kind by click or drag, picking widgets by click and marquee, and
// moving or resizing the primary one. The outcome is the edit to make and
// the pointer shape to show.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "desktop/canvas/page_input.hpp"
#include "desktop/models/field_kinds.hpp"
#include "desktop/models/field_selection.hpp"
#include "engine/edit.hpp"

namespace vl::desktop::prepare {

enum class PointerShape : std::uint8_t { Default, Crosshair, Move, ResizeNwse, ResizeNesw };

struct PagePointer {
  std::uint64_t page = 0;
  const canvas::PagePlacement& placement;
  const render::inspect::PageGeometry& geometry;
  const canvas::PageInput& input;
  bool here = false;  // the pointer is over this page
  bool shift = false;
  bool ctrl = false;
};

struct PointerOutcome {
  bool consumed = false;
  bool open_properties = false;
  bool added = false;
  std::optional<engine::Edit> edit;
  PointerShape shape = PointerShape::Default;
};

PointerOutcome handle_pointer(PrepareState& state, std::span<const forms::Field> fields,
                              std::optional<FieldKind> adding, const PagePointer& at);

// The rectangle a create or marquee drag spans so far, on the page.
canvas::Rect spanned_on_page(const FieldDrag& drag, std::array<float, 2> pointer, const canvas::Rect& page);

}  // namespace vl::desktop::prepare
