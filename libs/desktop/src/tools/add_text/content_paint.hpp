// The selection and hover marks over a page's added items.
#pragma once

#include <optional>

#include "content_input.hpp"

struct ImDrawList;

namespace vl::desktop::content_ui {

// The item open in the box is left out; the dragged one shows where the
// pointer would leave it.
void paint_items(ImDrawList& list, const ContentEditState& state, const ItemsPage& page,
                 std::optional<ScreenPoint> pointer);

}  // namespace vl::desktop::content_ui
