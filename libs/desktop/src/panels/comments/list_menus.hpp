// The contents of the Comments tab's two header menus: "More options"
// (the sort and the comment commands) and "Filter comments" (a tick box
// per value of each of the five filters).
#pragma once

#include <optional>
#include <string>

#include "comments_view.hpp"
#include "desktop/core/ctx.hpp"

namespace vl::desktop::comments {

// The id of the command chosen, if any; choosing a sort sets it.
std::optional<std::string> more_options_menu(Ctx& ctx, CommentsView& view);
void filter_menu(Ctx& ctx, const Present& present, Filters& filters);

}  // namespace vl::desktop::comments
