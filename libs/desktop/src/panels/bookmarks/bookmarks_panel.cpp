/*
 * Runs the bookmark list of the active document and turns what is asked in it into requests. The
 * header buttons, the options menu and the rows only note an action in action_; body draws the
 * rows and then has take_action turn it into a command, a rename in progress or an edit. Search
 * text, open state and rename are kept per document in kept_. A rename and a search result each
 * carry the document revision they belong to, and are dropped or rebuilt when it changes.
 * Expanding and collapsing wait in expand_ until after.
 */
#include "bookmarks_panel.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <limits>
#include <utility>

#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/bookmark_filter.hpp"
#include "desktop/models/command_search.hpp"
#include "desktop/models/shortcut_hint.hpp"
#include "desktop/settings.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop {
namespace {

float px(float points) { return ui_scale::px(points); }

constexpr float kMenuWidth = 200;

// Bookmarks may be changed: the permissions allow page changes and the
// document could be read.
bool editable(const engine::Document& document) { return document.can_change_pages(); }

// Fills action or expand, whichever the picked entry needs. Without edit rights the structure
// entry is missing, and with an empty outline the expand entries are.
void options_menu(Ctx& ctx, const TabFrame& frame, std::optional<BookmarkAction>& action,
                  std::optional<std::size_t>& expand) {
  Widgets& widgets = ctx.widgets();
  if (editable(frame.document) && widgets.menu_item(i18n::tr("New bookmarks from structure"), {})) {
    action = BookmarkAction{BookmarkActionKind::FromStructure, {}, {}};
    ImGui::CloseCurrentPopup();
  }
  if (frame.document.view().outline.empty()) return;
  // The number is how many levels from the top are to be open: 1 opens the top-level bookmarks
  // only, 0 none, and the largest value has no practical limit.
  const std::pair<std::string_view, std::size_t> choices[] = {
      {"Expand all bookmarks", std::numeric_limits<std::size_t>::max()},
      {"Expand top-level bookmarks", 1},
      {"Collapse all bookmarks", 0},
  };
  for (const auto& [label, limit] : choices) {
    if (!widgets.menu_item(i18n::tr(label), {})) continue;
    expand = limit;
    ImGui::CloseCurrentPopup();
  }
}

}  // namespace

void BookmarksPanel::attach(CommandTable& commands, Requests&) {
  commands.add("bookmark.add", {[this](Ctx& ctx) { add(ctx); }, nullptr});
  // The tab is shown before the edit is applied, whatever its outcome; add shows it only after its
  // edit has succeeded.
  commands.add("bookmark.from_structure", {[](Ctx& ctx) {
                                             DocView* view = ctx.tabs().active_view();
                                             if (!view) return;
                                             ctx.settings().docking.show(RightPanel::Bookmarks);
                                             ctx.edits().apply(view->id, engine::BookmarksFromStructure{});
                                           },
                                           nullptr});
}

void BookmarksPanel::add(Ctx& ctx) {
  DocView* view = ctx.tabs().active_view();
  const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
  if (!document) return;
  // Counted before the edit, because the new bookmark goes last: with three top-level bookmarks it
  // gets index 3, which is the path the rename below needs.
  const std::size_t count = document->view().outline.size();
  std::optional<engine::Edit> edit =
      bookmark_edit({BookmarkActionKind::Add, {}, {}}, document->view().outline, view->canvas.current_page);
  // When no edit can be made or it is refused, neither the tab nor the rename state changes.
  if (!edit || !ctx.edits().apply(view->id, std::move(*edit))) return;
  ctx.settings().docking.show(RightPanel::Bookmarks);
  // Looked up again after the edit for its new revision. With the old one, body would drop the
  // rename before its field was ever drawn.
  const engine::Document* changed = ctx.engine().document(view->id);
  if (!changed) return;
  kept_.of(view->id).rename = BookmarkRename{{count}, std::string(kNewBookmarkTitle), changed->revision()};
}

// Places buttons from right to left and moves right along, so the caller knows where free room
// ends. With right at 300, a size of 24 and a spacing of 8, the first button covers 276 to 300 and
// the next ends at 268.
void BookmarksPanel::header_buttons(Ctx& ctx, TabFrame& frame, InspectorRequests&, float& right) {
  Widgets& widgets = ctx.widgets();
  const float size = px(kHeaderHeight), spacing = ImGui::GetStyle().ItemSpacing.x;
  const float top = ImGui::GetCursorScreenPos().y;
  const bool may_edit = editable(frame.document);
  // A read-only document still gets the menu if it has bookmarks, as expanding and collapsing
  // change nothing in it.
  if (may_edit || !frame.document.view().outline.empty()) {
    ImGui::SetCursorScreenPos(ImVec2(right - size, top));
    toggle_popup("bookmark-options", widgets.icon_button("ellipsis", i18n::tr("Bookmark options"), true, size));
    // Opens the menu under its button with the left edges aligned; the position applies only as
    // the popup appears.
    ImGui::SetNextWindowPos(ImVec2(right - size, top + size), ImGuiCond_Appearing);
    ImGui::SetNextWindowSizeConstraints(ImVec2(px(kMenuWidth), 0), ImVec2(FLT_MAX, FLT_MAX));
    if (ImGui::BeginPopup("bookmark-options")) {
      options_menu(ctx, frame, action_, expand_);
      ImGui::EndPopup();
    }
    right -= size + spacing;
  }
  if (may_edit) {
    ImGui::SetCursorScreenPos(ImVec2(right - size, top));
    if (widgets.icon_button("bookmark-plus", with_shortcut("New bookmark ({key})", "bookmark.add"), true, size)) {
      action_ = BookmarkAction{BookmarkActionKind::Add, {}, {}};
    }
    right -= size + spacing;
  }
}

void BookmarksPanel::above_body(Ctx& ctx, TabFrame& frame, InspectorRequests&) {
  // With nothing to search there is no field, and the cursor stays where it was.
  if (frame.document.view().outline.empty()) return;
  Widgets& widgets = ctx.widgets();
  BookmarkTree& tree = kept_.of(frame.view.id);
  const float size = px(kHeaderHeight), spacing = ImGui::GetStyle().ItemSpacing.x;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  const std::string label(i18n::tr("Search"));
  ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + (size - ImGui::GetTextLineHeight()) / 2));
  widgets.label(label);
  const float label_width = ImGui::CalcTextSize(label.c_str()).x + spacing;
  ImGui::SetCursorScreenPos(ImVec2(at.x + label_width, at.y + (size - ImGui::GetFrameHeight()) / 2));
  // The field takes the width left between its label and the clear button. That button's room is
  // reserved even while it is hidden, so the field does not change size as typing starts.
  framed_field(ctx, "##bookmark_search", tree.search,
               {.width = std::max(width - label_width - size - spacing, px(40)), .name = label});
  ImGui::SetCursorScreenPos(ImVec2(at.x + width - size, at.y));
  // Only a search can be cleared; an empty one would show a second close
  // button just under the panel's own.
  if (!tree.search.empty() && widgets.icon_button("x", i18n::tr("Clear"), true, size)) {
    tree.search.clear();
    // A field being typed in keeps its own copy of the text until it
    // lets go of the keyboard.
    ImGui::ClearActiveID();
  }
  // Drawing moved the cursor about, so it is set to the left edge below this row for what follows.
  ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + size + px(6)));
}

void BookmarksPanel::body(Ctx& ctx, TabFrame& frame, InspectorRequests& requests) {
  const render::inspect::OpenedDocument& view = frame.document.view();
  BookmarkTree& tree = kept_.of(frame.view.id);
  // A rename read from another state of the document names another row.
  if (tree.rename && tree.rename->revision != frame.document.revision()) tree.rename.reset();
  // The action is still taken here, since a first bookmark can be asked for from the header while
  // the outline is empty.
  if (view.outline.empty()) {
    empty_state(ctx, "bookmark", "This document has no bookmarks.");
    return take_action(frame, tree, requests);
  }
  const std::string needle = search::query_of(tree.search);
  // The filter runs again only for a new needle or revision, not each frame. Its paths are indices
  // into the outline, so a result from another revision could name the wrong rows.
  if (needle != tree.needle || frame.document.revision() != tree.filtered_revision) {
    tree.shown = bookmark_filter(view.outline, needle);
    tree.needle = needle;
    tree.filtered_revision = frame.document.revision();
  }
  // The values follow the field order of BookmarkRows. Filtering goes by the needle, not the raw
  // text, so a search that reduces to nothing shows the full tree.
  BookmarkRows rows{ctx,
                    tree,
                    view.pages,
                    requests,
                    action_,
                    frame.view.canvas.current_page,
                    editable(frame.document),
                    !needle.empty()};
  if (rows.filtering && tree.shown.empty()) {
    ctx.widgets().label(i18n::tr("No matches."));
  } else {
    bookmark_rows(rows, view.outline);
  }
  if (view.outline_truncated) {
    const std::string note(
        i18n::tr("Some bookmarks are not shown here: the panel lists a limited number, nested a limited depth."));
    const float width = ImGui::GetContentRegionAvail().x;
    // The label is placed by its vertical centre and does not reserve its room here, so the
    // wrapped height is measured first and claimed with the Dummy below.
    const float height = ImGui::CalcTextSize(note.c_str(), nullptr, false, width).y;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ctx.widgets().wrapped_label(note, {at.x, at.y + px(8) + height / 2}, width, ctx.palette().text_muted);
    ImGui::Dummy(ImVec2(width, height + px(8)));
  }
  // Comes after the rows, which hold references into the outline and the tree while they are
  // drawn.
  take_action(frame, tree, requests);
}

void BookmarksPanel::take_action(TabFrame& frame, BookmarkTree& tree, InspectorRequests& requests) {
  // Emptied before any check, so an action is handled once and a refused one does not come back in
  // the next frame.
  const std::optional<BookmarkAction> action = std::exchange(action_, std::nullopt);
  if (!action) return;
  // Nothing changes a document its permissions keep unchanged.
  if (!editable(frame.document)) return;
  const auto& outline = frame.document.view().outline;
  // Adding and building from structure go through their commands, a rename only opens the field,
  // and the remaining kinds, a finished rename among them, become an edit.
  switch (action->kind) {
    case BookmarkActionKind::Add: requests.command = "bookmark.add"; return;
    case BookmarkActionKind::FromStructure: requests.command = "bookmark.from_structure"; return;
    case BookmarkActionKind::StartRename:
      // A path that no longer leads to a bookmark starts no rename.
      if (const render::inspect::OutlineItem* item = bookmark_at(outline, action->path)) {
        tree.rename = BookmarkRename{action->path, item->title, frame.document.revision()};
      }
      return;
    default: requests.edit = bookmark_edit(*action, outline, frame.view.canvas.current_page);
  }
}

void BookmarksPanel::after(Ctx&, TabFrame& frame) {
  // The test is whether a limit is present, not its value: 0 is a real request, to collapse.
  // Applied here, it cannot change the open state halfway through the rows.
  if (const std::optional<std::size_t> limit = std::exchange(expand_, std::nullopt)) {
    kept_.of(frame.view.id).open.expand_to(*limit);
  }
}

}  // namespace vl::desktop
