// The rows of the Bookmarks tab: the outline as an indented tree with
// chevrons, each title wrapped beside the label of its page, the rename
// field and the context menu. Rows only note what was asked; the tab turns
// that into an edit once the frame is drawn.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "desktop/core/inspector_tab.hpp"
#include "desktop/models/bookmark_actions.hpp"
#include "desktop/models/bookmark_filter.hpp"
#include "desktop/models/bookmark_open_state.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop {

// A title being typed in place of the row's title. The path holds for the
// document state it was read from only.
struct BookmarkRename {
  engine::BookmarkPath path;
  std::string text;
  std::uint64_t revision = 0;
  bool focus_asked = false;
};

// What the tab keeps for one document.
struct BookmarkTree {
  BookmarkOpenState open;
  std::string search;
  std::optional<BookmarkRename> rename;
  // The search's result for the needle at the document's revision.
  std::string needle;
  std::uint64_t filtered_revision = 0;
  BookmarkPaths shown;
};

// What all rows of one frame share.
struct BookmarkRows {
  Ctx& ctx;
  BookmarkTree& tree;
  const std::vector<render::inspect::PageGeometry>& pages;
  InspectorRequests& requests;
  // The last action asked this frame.
  std::optional<BookmarkAction>& action;
  std::uint64_t current_page = 0;
  bool editable = false;
  bool filtering = false;
};

// A one-line field with a border and a fill of its own, so that it shows
// on the panel's fill (the search, the rename field).
TextFieldKeys framed_field(Ctx& ctx, std::string_view label, std::string& text, TextFieldStyle style);

// The rows of the top-level bookmarks and of their open children.
void bookmark_rows(BookmarkRows& rows, std::span<const render::inspect::OutlineItem> outline);

}  // namespace vl::desktop
