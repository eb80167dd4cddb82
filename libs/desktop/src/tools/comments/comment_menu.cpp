/*
 * Draws the entries of the comment context menu and turns the chosen one into a MenuAction for the
 * caller to carry out. When the selection resolves to a comment in the annotation list, that
 * comment's entries appear, otherwise the general ones. Opening the composer, asking for a reply
 * and clearing the selection are written directly to the CommentState, and copied text leaves
 * through its own parameter, so an empty result does not mean that nothing was chosen.
 */
#include "comment_menu.hpp"

#include <imgui.h>

#include <string>
#include <utility>

#include "annot/review_state.hpp"
#include "desktop/canvas/comment_composer.hpp"
#include "desktop/canvas/comment_options.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/comment_list.hpp"

namespace vl::desktop::comments {
namespace {

using render::inspect::AnnotationInfo;

// The order in which the status submenu lists them.
constexpr annot::ReviewState kStates[] = {annot::ReviewState::Accepted, annot::ReviewState::Rejected,
                                          annot::ReviewState::Cancelled, annot::ReviewState::Completed,
                                          annot::ReviewState::None};

// Popups and replies are passed over, so a reference to one of them, or to an annotation no longer
// listed, gives null and the general menu appears. The result points into the span and is valid
// only as long as that is.
const AnnotationInfo* find_comment(std::span<const AnnotationInfo> annotations, const CommentRef& ref) {
  for (const AnnotationInfo& a : annotations) {
    if (a.page == ref.page && a.index == ref.index && a.subtype != "Popup" && !a.in_reply_to) return &a;
  }
  return nullptr;
}

// An entry that closes the menu when chosen.
bool item(Widgets& widgets, std::string_view label, bool enabled) {
  if (!widgets.menu_item(i18n::tr(label), {}, enabled)) return false;
  ImGui::CloseCurrentPopup();
  return true;
}

MenuAction edit_action(engine::Edit edit) { return MenuEdit{std::make_unique<engine::Edit>(std::move(edit))}; }

std::optional<MenuAction> selected_items(Widgets& widgets, CommentState& state, const AnnotationInfo& comment,
                                         std::span<const AnnotationInfo> annotations, std::string_view author,
                                         bool can_change, const theme::Palette& palette,
                                         std::optional<std::string>& copied) {
  std::optional<MenuAction> action;
  const CommentRef ref{comment.page, comment.index};
  const engine::CommentAddress address{comment.page, comment.index};
  if (item(widgets, "Edit text…", can_change)) {
    const render::Rect& r = comment.rect;
    // No action is returned for this entry: the composer opens through the state, and the index
    // tells it which comment's text to replace.
    open_composer(state, Composer{.kind = ComposerKind::Edit,
                                  .page = ref.page,
                                  .anchor = {r.x1, r.y1},
                                  .text = comment.contents.value_or(""),
                                  .index = ref.index});
  }
  if (item(widgets, "Reply", can_change)) {
    // The action merely opens the panel; that a reply is wanted travels in these two flags.
    state.reveal_in_panel = true;
    state.reply_in_panel = true;
    action = OpenPanel{};
  }
  if (widgets.submenu(i18n::tr("Set status"), can_change)) {
    for (const annot::ReviewState review : kStates) {
      if (item(widgets, annot::label(review), can_change)) {
        action = edit_action(engine::SetReviewStatus{std::string(author), address, review});
      }
    }
    widgets.end_submenu();
  }
  if (widgets.submenu(i18n::tr("Colour"), can_change)) {
    const std::optional<annot::Rgb> current =
        comment.color ? std::optional(annot::Rgb{(*comment.color)[0], (*comment.color)[1], (*comment.color)[2]})
                      : std::nullopt;
    if (const std::optional<annot::Rgb> colour = color_swatches(widgets, "colour", current, can_change, palette)) {
      // The empty optionals leave the other style fields out of the edit, so it carries a colour
      // alone.
      action = edit_action(engine::StyleComment{*colour, std::nullopt, std::nullopt, std::nullopt, address});
      // Swatches do not go through item(), so the popup has to be closed here.
      ImGui::CloseCurrentPopup();
    }
    widgets.end_submenu();
  }
  // Label and edit come from the same flag: a marked comment offers removal and sends false.
  const bool marked = is_marked(replies_of(comment, annotations));
  if (item(widgets, marked ? "Remove checkmark" : "Mark with checkmark", can_change)) {
    action = edit_action(engine::SetCheckmark{std::string(author), address, !marked});
  }
  if (item(widgets, "Copy text", true)) copied = comment.contents.value_or("");
  ImGui::Separator();
  if (item(widgets, "Properties", true)) action = OpenProperties{ref};
  if (item(widgets, "Make Current Properties Default", true)) action = MakeDefault{ref};
  ImGui::Separator();
  // A locked comment greys out deletion alone; the other entries do not look at the lock.
  if (item(widgets, "Delete", can_change && !comment.locked)) {
    // The selection names a comment by page and index, which after the deletion could fit another
    // one or none. The address was copied beforehand and is unaffected.
    state.selection.reset();
    action = edit_action(engine::DeleteComment{address});
  }
  return action;
}

}  // namespace

std::optional<MenuAction> context_menu(Widgets& widgets, CommentState& state,
                                       std::span<const AnnotationInfo> annotations, std::string_view author,
                                       bool can_change, const theme::Palette& palette,
                                       std::optional<std::string>& copied) {
  if (state.selection) {
    // A selection that no longer resolves falls through to the general entries instead of showing
    // an empty menu.
    if (const AnnotationInfo* comment = find_comment(annotations, *state.selection)) {
      return selected_items(widgets, state, *comment, annotations, author, can_change, palette, copied);
    }
  }
  std::optional<MenuAction> action;
  // Without a clicked spot the entry is absent; with one but no permission to change comments it
  // is shown disabled.
  if (state.context_anchor && item(widgets, "Add a sticky note here", can_change)) {
    open_composer(state, Composer{.kind = ComposerKind::Note,
                                  .page = state.context_anchor->first,
                                  .anchor = state.context_anchor->second,
                                  .text = {}});
  }
  if (item(widgets, "Comments panel", true)) action = OpenPanel{};
  return action;
}

}  // namespace vl::desktop::comments
