// What the Comments tab keeps for each document between frames: the
// search, the filters and sort, the comment being edited in place, the
// reply being typed and the heights of the list's rows. The selection is
// the page canvas's own, so that the card and the comment on the page are
// picked together.
#pragma once

#include <optional>
#include <string>

#include "desktop/models/comment_list.hpp"
#include "desktop/models/comment_state.hpp"
#include "desktop/rows_in_sight.hpp"

namespace vl::desktop::comments {

struct InPlaceEdit {
  CommentRef comment;
  std::string text;
};

struct CommentsView {
  SortMode sort = SortMode::Page;
  Filters filters;
  // Absent while the search box is closed.
  std::optional<std::string> search;
  bool focus_search = false;
  std::optional<InPlaceEdit> editing;
  bool focus_editor = false;
  // One reply box, shown on the selected card.
  std::string reply_text;
  bool focus_reply = false;
  // The selected card is brought into view once.
  bool scroll_to_selected = false;
  // The cards' heights, so that those out of sight are passed over.
  RowsInSight rows;
};

}  // namespace vl::desktop::comments
