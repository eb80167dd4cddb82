// The comment layer painted over a page: the outline of the comment under
// the pointer, the selected comment's outline and resize handles, and the
// preview of a comment being drawn.
#pragma once

#include <imgui.h>

#include <optional>

#include "desktop/canvas/comment_layer.hpp"
#include "desktop/models/comment_state.hpp"

namespace vl::desktop::canvas::detail {

void paint_comment_overlay(ImDrawList& list, const comments::CommentState& state, const comments::PageContext& context,
                           std::optional<comments::ScreenPoint> pointer);

}  // namespace vl::desktop::canvas::detail
