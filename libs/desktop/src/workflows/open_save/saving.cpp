// Saving a tab's document, the way every save of the program goes: to its
// own file, or to a file the user names first (save as, and documents that
// never had a file). The bytes are read back before the file is replaced.
// Files made from a document are saved where the user says through the
// same save dialog.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/file_filters.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/recent.hpp"
#include "desktop/requests/closing.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/recovery.hpp"
#include "desktop/result_files.hpp"
#include "desktop/settings.hpp"
#include "engine/save_file.hpp"
#include "open_save_workflow.hpp"

namespace vl::desktop {
namespace {

// Where a document that never had a file is proposed to go.
std::filesystem::path home_folder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  std::error_code error;
  return std::filesystem::current_path(error);
}

// Where the save dialog starts for a document: beside its file, else home.
std::filesystem::path proposed_folder(const engine::Document& document) {
  return document.path() ? document.path()->parent_path() : home_folder();
}

bool save_doc(Ctx& ctx, engine::DocumentId id, const std::filesystem::path& path) {
  engine::Engine& engine = ctx.engine();
  OpenSaveWorkflow::focus_document(ctx, id);
  if (!engine.document(id)) {
    ctx.notices().show(std::string(i18n::tr("The document was closed before it could be saved.")));
    return false;
  }
  const std::string name = path.filename().string();
  const bool anew = engine.document(id)->save_rewrites_file();
  const bool earlier_kept = engine.document(id)->save_keeps_earlier_values();
  // Appended to the loaded bytes, so signatures stay valid, unless an edit
  // asked for the file anew. A file written but not taken back as the
  // document's new state is no success: the document stays unsaved and
  // its recovery copy stays.
  if (auto saved = engine::save_to_file(engine, id, path, engine::SaveMode::Incremental); !saved.ok()) {
    if (saved.error().written) {
      ctx.notices().notify("Saved, but reopening failed: {e}", {{"e", saved.error().message()}});
    } else {
      ctx.notices().notify("Couldn't save {name}: {e}", {{"name", name}, {"e", saved.error().message()}});
    }
    return false;
  }
  ctx.requests().ask(ctx, ForgetRecoveryCopy{id});
  // The file written is the document's file now, so it is the one Recent
  // opens again.
  std::error_code size_error;
  const std::uintmax_t size = std::filesystem::file_size(path, size_error);
  Settings& settings = ctx.settings();
  remember_recent(settings.recent, settings.recent_limit,
                  RecentFile{name, path.string(), engine.document(id)->view().pages.size(), size_error ? 0 : size});
  if (anew) {
    ctx.notices().notify("Saved {name}; the file was written anew, with no earlier revisions", {{"name", name}});
  } else if (earlier_kept) {
    ctx.notices().notify(
        "Saved {name} as an update, so its signatures stay valid; the earlier values can still be read in the file",
        {{"name", name}});
  } else {
    ctx.notices().notify("Saved {name}", {{"name", name}});
  }
  return true;
}

}  // namespace

void OpenSaveWorkflow::focus_document(Ctx& ctx, engine::DocumentId id) {
  std::vector<DocView>& views = ctx.tabs().views();
  const auto tab = std::find_if(views.begin(), views.end(), [id](const DocView& view) { return view.id == id; });
  // The tab shows while it is saved or asked about.
  if (tab != views.end()) ctx.tabs().activate(static_cast<std::size_t>(tab - views.begin()));
}

bool OpenSaveWorkflow::save_document(Ctx& ctx, std::size_t index, bool save_as, std::optional<ClosePrompt> then) {
  Tabs& tabs = ctx.tabs();
  if (index >= tabs.views().size()) return false;
  const engine::DocumentId id = tabs.views()[index].id;
  focus_document(ctx, id);
  const engine::Document* document = ctx.engine().document(id);
  if (!document) return false;
  if (!save_as && document->path()) return save_doc(ctx, id, *document->path());
  choose_save_file(ctx, {id,
                         files::save_as_name(document->name()),
                         {pdf_filter()},
                         [id, then](Ctx& chosen_in, const std::filesystem::path& path) {
                           if (!save_doc(chosen_in, id, path) || !then) return;
                           // The close that waited for the file goes on.
                           const std::vector<DocView>& views = chosen_in.tabs().views();
                           for (std::size_t tab = 0; tab < views.size(); ++tab) {
                             if (views[tab].id == id) {
                               chosen_in.requests().ask(chosen_in, ContinueClose{tab, *then});
                               return;
                             }
                           }
                         }});
  return false;
}

void OpenSaveWorkflow::choose_save_file(Ctx& ctx, ChooseSaveFile asked) {
  const engine::Document* document = ctx.engine().document(asked.document);
  if (!document) return;
  std::string hint = asked.filters.empty() ? std::string() : asked.filters.front().name;
  ctx.pickers().choose({.kind = PickerKind::SaveFile,
                        .title = std::string(i18n::tr("Save as")),
                        .filters = std::move(asked.filters),
                        // A proposed name may come from the document: one safe name, never a path.
                        .file_name = files::proposed_file_name(asked.name),
                        .folder = proposed_folder(*document),
                        .typed = {"save_request", "File", std::move(hint), "Save", 420, nullptr, nullptr},
                        .about = SaveChoice{asked.document},
                        .waits = true},
                       [chosen = std::move(asked.chosen)](Ctx& chosen_in, std::vector<std::filesystem::path> paths) {
                         chosen(chosen_in, paths.front());
                       });
}

}  // namespace vl::desktop
