// The frame step of the active tab's page action (each edit one undo
// step): copying pages keeps them for pasting into any tab, cutting copies
// and deletes them, extracting and splitting open their dialogs, and
// inserting from a file asks for the files.
#include <string>

#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/organise_state.hpp"
#include "desktop/models/page_moves.hpp"
#include "desktop/requests/files.hpp"
#include "organise_unit.hpp"

namespace vl::desktop {
namespace {

// The command the action stands for; a refusal shows as the notice.
void run(Ctx& ctx, std::string_view id) {
  if (auto done = ctx.commands().run(ctx, id); !done.ok()) ctx.notices().show(done.error());
}

}  // namespace

void OrganiseView::run_page_request(Ctx& ctx) {
  DocView* view = ctx.tabs().active_view();
  if (!view) return;
  organise::OrganiseState& state = organise_of(*view);
  const engine::DocumentId id = view->id;
  const std::optional<organise::PageAction> action = std::exchange(state.page_action, std::nullopt);
  const engine::Document* document = ctx.engine().document(id);
  if (!action || !document) return;
  const std::uint64_t count = document->view().pages.size();
  if (count == 0) return;
  const std::vector<std::uint64_t> acted = organise::acted_on_pages(state, view->canvas.current_page);
  switch (action->kind) {
    case organise::PageActionKind::CopyPages: {
      // A cut never empties the document, and does not pass for a copy.
      if (action->cut && acted.size() >= count) {
        return ctx.notices().notify("A document needs at least one page: copy instead", {});
      }
      auto copied = ctx.engine().extract_pages(id, acted);
      if (!copied.ok()) {
        ctx.notices().notify_error("Couldn't copy pages: {e}", copied.error());
        return;
      }
      clipboard_ = PageClipboard{document->name(), std::move(copied.value())};
      // A refused delete leaves its own notice.
      if (action->cut && !ctx.edits().apply(id, engine::DeletePages{acted})) return;
      const std::string what = organise::page_count_label(acted.size());
      ctx.notices().notify(action->cut ? "Cut {what}" : "Copied {what}", {{"what", what}});
      return;
    }
    case organise::PageActionKind::PasteAfter: {
      if (!clipboard_) return ctx.notices().notify("Copy or cut pages first", {});
      // The clipboard stays, so the same pages can be pasted again; the
      // pasted ones are picked once they are in.
      ctx.edits().apply(id,
                        engine::InsertPagesFrom{clipboard_->name, std::nullopt, clipboard_->bytes, acted.back() + 1});
      return;
    }
    case organise::PageActionKind::ExtractPages:
      // The Extract and Split dialogs act on the grid's picked pages.
      run(ctx, "page.extract");
      return;
    case organise::PageActionKind::SplitFiles: ctx.dialogs().open(Dialog{DialogKind::Split}); return;
    case organise::PageActionKind::SavePages: run(ctx, "file.save"); return;
    case organise::PageActionKind::InsertFile: ctx.requests().ask(ctx, PickFilesToInsert{std::nullopt}); return;
    case organise::PageActionKind::InsertFileAt: ctx.requests().ask(ctx, PickFilesToInsert{action->index}); return;
  }
}

}  // namespace vl::desktop
