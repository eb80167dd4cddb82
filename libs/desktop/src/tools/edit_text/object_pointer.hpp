// The group selection's pointer over one placed page and its picture
// there: the presses it takes (additive clicks, a rectangle from empty
// space, a drag inside the group), what their release does, and the
// outlines of the selected objects, the group and the rectangle.
#pragma once

#include <cstdint>
#include <optional>

#include "desktop/core/page_tool.hpp"
#include "desktop/models/object_selection.hpp"

struct ImDrawList;

namespace vl::desktop::object_ui {

// True when the group took the pointer on the page this frame: the
// tool's other passes leave the page alone.
bool handle_page_input(PageCtx& page, ObjectSelection& state);

// Shift, Ctrl or Command with this frame's press.
bool additive_modifier();

void paint(ImDrawList& list, const canvas::PagePlacement& placement, const render::inspect::PageGeometry& geometry,
           std::uint64_t page, const ObjectSelection& state);

// The one object the tool's single-object editing holds on the page.
std::optional<ObjectRef> selected_object_on_page(const DocView& view, std::uint64_t page);
// Lets go of it: an open paragraph editor with nothing changed closes.
void clear_single_selection(DocView& view);

}  // namespace vl::desktop::object_ui
