// One card of the Comments tab: the comment's kind badge, author, date,
// checkmark and lock, its text or the in-place editor, its review status,
// its replies and, on the selected card, the reply box; its click, double
// click and menu. A change is handed back as the tab's edit.
#pragma once

#include <optional>
#include <string>

#include "comments_view.hpp"
#include "desktop/core/inspector_tab.hpp"

namespace vl::desktop::comments {

struct CardContext {
  CommentsView& view;
  CommentState& canvas;  // the page canvas's selection
  bool can_comment = false;
  std::string_view author;  // the user's name for replies and statuses
};

// copied receives the text "Copy text" copies.
void comment_card(Ctx& ctx, CardContext& card, const Thread& thread, InspectorRequests& requests,
                  std::optional<std::string>& copied);

}  // namespace vl::desktop::comments
