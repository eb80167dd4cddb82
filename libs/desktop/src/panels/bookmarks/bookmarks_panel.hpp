// The Inspector's Bookmarks tab: the document's outline as a tree that
// goes to a bookmark's page on a click, a search that keeps the matches
// and their ancestors, and, when the document may be changed, renaming in
// place, a context menu that moves, indents, re-points and deletes, and
// header buttons that add bookmarks. Each change is one engine edit.
#pragma once

#include <cstddef>
#include <optional>

#include "bookmark_tree.hpp"
#include "desktop/core/inspector_tab.hpp"
#include "desktop/core/per_document.hpp"

namespace vl::desktop {

class BookmarksPanel final : public InspectorTab {
 public:
  std::string_view id() const override { return "panel.bookmarks"; }
  // The commands bookmark.add and bookmark.from_structure.
  void attach(CommandTable& commands, Requests& requests) override;
  RightPanel tab() const override { return RightPanel::Bookmarks; }
  void header_buttons(Ctx& ctx, TabFrame& frame, InspectorRequests& requests, float& right) override;
  void above_body(Ctx& ctx, TabFrame& frame, InspectorRequests& requests) override;
  void body(Ctx& ctx, TabFrame& frame, InspectorRequests& requests) override;
  void after(Ctx& ctx, TabFrame& frame) override;
  void document_closed(engine::DocumentId id) override { kept_.forget(id); }
  std::size_t documents_kept() const override { return kept_.size(); }

 private:
  // A new last top-level bookmark at the current page, its title in a
  // rename field; the tab opens to show it.
  void add(Ctx& ctx);
  // The action noted this frame as the request it is.
  void take_action(TabFrame& frame, BookmarkTree& tree, InspectorRequests& requests);

  PerDocument<BookmarkTree> kept_;
  std::optional<BookmarkAction> action_;
  // The options menu's expand or collapse, for every row after the frame.
  std::optional<std::size_t> expand_;
};

}  // namespace vl::desktop
