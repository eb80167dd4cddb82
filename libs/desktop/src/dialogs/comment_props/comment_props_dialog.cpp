/*
 * Links the comment properties form to the program: a request fills state_ and opens the dialog,
 * body draws from it each frame, and confirmed empties it and applies the edit. The document is
 * kept by id and looked up again each time, so the dialog holds no pointer to it between frames.
 */
#include "comment_props_dialog.hpp"

#include <utility>

#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/requests/dialogs.hpp"

namespace vl::desktop {

void CommentPropsDialog::attach(CommandTable&, Requests& requests) {
  requests.answer<OpenCommentProperties>([this](Ctx& ctx, OpenCommentProperties asked) {
    const DocView* view = ctx.tabs().active_view();
    const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
    if (!document) return;
    // A comment gone meanwhile opens nothing.
    std::optional<annot::CommentProperties> read = document->comment_style(asked.page, asked.index);
    if (!read) return;
    // Both copies start out equal, so OK without a change yields no edit.
    state_ = comment_props::CommentPropsState{view->id, *read, *read, asked.page, asked.index, 0};
    ctx.dialogs().open(Dialog{DialogKind::CommentProps});
  });
}

// body uses state_ and the document without testing them, so it relies on this having returned
// true.
bool CommentPropsDialog::ready(const Ctx& ctx) const {
  return state_ && ctx.engine().document(state_->document) != nullptr;
}

Answer CommentPropsDialog::body(Ctx& ctx) {
  const engine::Document* document = ctx.engine().document(state_->document);
  const Widgets::ClosingButtons buttons =
      comment_props::show(ctx.widgets(), *state_, document->view().annotations, ctx.palette());
  return buttons.primary ? Answer::Confirmed : buttons.cancel ? Answer::Cancelled : Answer::Open;
}

void CommentPropsDialog::confirmed(Ctx& ctx) {
  // Taking the state out empties state_ even when there is nothing to apply.
  const comment_props::CommentPropsState state = *std::exchange(state_, std::nullopt);
  if (std::optional<engine::Edit> edit = comment_props::change_edit(state)) {
    ctx.edits().apply(state.document, std::move(*edit));
  }
}

}  // namespace vl::desktop
