/*
 * Records which files are open, on which page and in which tab, and opens them again on request.
 * RememberSession freezes a snapshot, ForgetSession drops it, and StoreSession writes either that
 * snapshot or a fresh capture to the settings. ReopenSession must be asked before storing has any
 * effect, as pending_ blocks it until then.
 */
#include "session_workflow.hpp"

#include <algorithm>
#include <filesystem>

#include "desktop/canvas/canvas.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/session.hpp"
#include "engine/engine.hpp"

namespace vl::desktop {

LastSession SessionWorkflow::capture(const Ctx& ctx) {
  LastSession session;
  const std::vector<DocView>& views = ctx.tabs().views();
  for (std::size_t tab = 0; tab < views.size(); ++tab) {
    const engine::Document* document = ctx.engine().document(views[tab].id);
    if (!document || !document->path()) continue;
    session.files.push_back({document->path()->string(), views[tab].canvas.current_page});
    // The active tab is kept as a path because tabs without a file are left out: with a.pdf, an
    // unsaved tab and b.pdf, b.pdf is tab 2 but entry 1.
    if (ctx.tabs().active() == tab) session.active = document->path()->string();
  }
  return session;
}

LastSession SessionWorkflow::to_store(const Ctx& ctx, bool quit_confirmed) const {
  return snapshot_ && quit_confirmed ? *snapshot_ : capture(ctx);
}

void SessionWorkflow::attach(CommandTable&, Requests& requests) {
  requests.answer<RememberSession>([this](Ctx& ctx, RememberSession) {
    // The first snapshot wins, so repeated requests while tabs close don't shrink it.
    if (!snapshot_) snapshot_ = capture(ctx);
  });
  requests.answer<ForgetSession>([this](Ctx&, ForgetSession) { snapshot_.reset(); });
  requests.answer<StoreSession>([this](Ctx& ctx, StoreSession asked) {
    Settings& settings = ctx.settings();
    if (settings.reopen_last_session && !pending_) settings.last_session = to_store(ctx, asked.quit_confirmed);
  });
  requests.answer<ReopenSession>([this](Ctx& ctx, ReopenSession asked) {
    // Cleared before the setting is checked, so storing works later in the run even if reopening
    // is off now.
    pending_ = false;
    if (!ctx.settings().reopen_last_session) return;
    // A copy, so a store during the openings can't change the list being walked.
    const LastSession session = ctx.settings().last_session;
    // Those a recovery copy holds are offered instead.
    std::vector<std::string> skip = std::move(asked.given);
    for (const RecoveryMeta& meta : offers_->offered) {
      if (meta.path) skip.push_back(*meta.path);
    }
    std::vector<DocView>& views = ctx.tabs().views();
    std::optional<std::size_t> active_tab;
    for (const SessionFile& file : session.files) {
      const bool skipped = std::find(skip.begin(), skip.end(), file.path) != skip.end();
      const bool open_already = std::any_of(views.begin(), views.end(), [&](const DocView& view) {
        const engine::Document* document = ctx.engine().document(view.id);
        return document && document->path() && document->path()->string() == file.path;
      });
      // With the error code, exists returns false instead of throwing, and the file is skipped.
      std::error_code error;
      if (skipped || open_already || !std::filesystem::exists(file.path, error)) continue;
      const std::size_t before = views.size();
      ctx.requests().ask(ctx, OpenFile{file.path});
      // An unchanged count means nothing opened; going on would turn the page of some other tab.
      if (views.size() == before) continue;
      DocView& opened = views.back();
      if (const engine::Document* document = ctx.engine().document(opened.id)) {
        canvas::go_to_page(opened, file.page, document->view().pages.size());
      }
      if (session.active == file.path) active_tab = views.size() - 1;
    }
    // Done after the loop, so later openings can't take the front again. If the active file was
    // skipped, no tab is chosen here.
    if (active_tab) ctx.tabs().activate(*active_tab);
  });
  requests.expect<OpenFile>();
}

}  // namespace vl::desktop
