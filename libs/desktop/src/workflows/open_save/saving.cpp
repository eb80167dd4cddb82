// Saving a tab's document, the way every save of the program goes: to its
// own file, or to a file the user names first (save as, and documents that
// never had a file). The bytes are read back before the file is replaced.
// Files made from a document are saved where the user says through the
// same save dialog.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/file_filters.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/jobs.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/on_disk.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/recent.hpp"
#include "desktop/requests/closing.hpp"
#include "desktop/requests/core.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/prompts.hpp"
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

// A document this large is written on a worker, the window answering
// meanwhile; a smaller one is written within the frame, in less time than
// a frame or two takes.
constexpr std::uint64_t kSaveOnWorkerBytes = std::uint64_t{32} << 20;
// One save written on a worker at a time.
constexpr const char* kSaveSlot = "save";
constexpr const char* kSaveBusy = "A document is still being saved";

// What a save knows of the document as it began.
struct SaveStart {
  engine::DocumentId id = 0;
  std::filesystem::path path;
  std::uint64_t revision = 0;
  bool anew = false;
  bool earlier_kept = false;
  std::optional<ClosePrompt> then;  // a close that waits for the file
};

bool not_saved(Ctx& ctx, const SaveStart& start, const std::string& reason) {
  ctx.notices().notify("Couldn't save {name}: {e}", {{"name", start.path.filename().string()}, {"e", reason}});
  return false;
}

// The close that waited for the document to be written goes on.
void go_on_closing(Ctx& ctx, engine::DocumentId id, const std::optional<ClosePrompt>& then) {
  if (!then) return;
  if (const std::optional<std::size_t> tab = ctx.tabs().index_of(id))
    ctx.requests().ask(ctx, ContinueClose{*tab, *then});
}

// The file written becomes the document's state, and a notice says so. A
// document changed while its file was written keeps those changes unsaved;
// one closed meanwhile has its file written all the same. Whether the
// document now reads as saved.
bool adopt_written(Ctx& ctx, const SaveStart& start, engine::SavedBytes saved) {
  engine::Engine& engine = ctx.engine();
  const std::string name = start.path.filename().string();
  const engine::Document* document = engine.document(start.id);
  if (!document) {
    ctx.notices().notify("Saved {name}", {{"name", name}});
    return false;
  }
  // The file is this tab's as written, whatever the document became since.
  OpenSaveWorkflow::note_written(ctx, start.id, start.path);
  if (document->revision() != start.revision) {
    ctx.notices().notify("Saved {name} as it was when saving began; the changes made since are not saved yet",
                         {{"name", name}});
    return false;
  }
  // A file written but not taken back as the document's new state is no
  // success: the document stays unsaved and its recovery copy stays.
  if (auto adopted = engine::adopt_save(engine, start.id, std::move(saved), start.path); !adopted.ok()) {
    ctx.notices().notify("Saved, but reopening failed: {e}", {{"e", adopted.error().message()}});
    return false;
  }
  ctx.requests().ask(ctx, ForgetRecoveryCopy{start.id});
  // The file written is the document's file now, so it is the one Recent
  // opens again.
  std::error_code size_error;
  const std::uintmax_t size = std::filesystem::file_size(start.path, size_error);
  Settings& settings = ctx.settings();
  remember_recent(
      settings.recent, settings.recent_limit,
      RecentFile{name, start.path.string(), engine.document(start.id)->view().pages.size(), size_error ? 0 : size});
  if (start.anew) {
    ctx.notices().notify("Saved {name}; the file was written anew, with no earlier revisions", {{"name", name}});
  } else if (start.earlier_kept) {
    ctx.notices().notify(
        "Saved {name} as an update, so its signatures stay valid; the earlier values can still be read in the file",
        {{"name", name}});
  } else {
    ctx.notices().notify("Saved {name}", {{"name", name}});
  }
  go_on_closing(ctx, start.id, start.then);
  return true;
}

// Appended to the loaded bytes, so signatures stay valid, unless an edit
// asked for the file anew. The bytes are made and read back here; writing
// them, the slow part of a large file, runs on a worker for one. Whether
// the document was saved in this call.
bool save_doc(Ctx& ctx, engine::DocumentId id, const std::filesystem::path& path, std::optional<ClosePrompt> then) {
  engine::Engine& engine = ctx.engine();
  OpenSaveWorkflow::focus_document(ctx, id);
  const engine::Document* document = engine.document(id);
  if (!document) {
    ctx.notices().show(std::string(i18n::tr("The document was closed before it could be saved.")));
    return false;
  }
  if (ctx.jobs().busy(kSaveSlot)) {
    ctx.notices().show(std::string(i18n::tr(kSaveBusy)));
    return false;
  }
  SaveStart start{id,
                  path,
                  document->revision(),
                  document->save_rewrites_file(),
                  document->save_keeps_earlier_values(),
                  std::move(then)};
  auto saved = engine::checked_save_bytes(engine, id, engine::SaveMode::Incremental);
  if (!saved.ok()) return not_saved(ctx, start, saved.error().message());
  const engine::FileBytes bytes = saved->bytes();
  if (!bytes || bytes->size() < kSaveOnWorkerBytes) {
    if (auto written = engine::write_saved(bytes, path, platform::staging::NameForm::Automation); !written.ok()) {
      return not_saved(ctx, start, written.error().message());
    }
    return adopt_written(ctx, start, std::move(saved).value());
  }
  JobSpec spec;
  spec.name = "save";
  spec.thread = "vellarin-save";
  spec.slot = kSaveSlot;
  spec.busy = kSaveBusy;
  spec.progress = [name = path.filename().string()](std::uint64_t, std::uint64_t) {
    return i18n::fill(i18n::tr("Saving {name}\u2026"), {{"name", name}});
  };
  // Once begun the file is written whole, a stop asked for meanwhile
  // unheeded: the target is replaced or left as it was, never cut short.
  auto work = [bytes, path](JobProgress& progress) -> base::Result<bool, std::string> {
    progress.total = 1;
    auto written = engine::write_saved(bytes, path, platform::staging::NameForm::Automation);
    ++progress.done;
    if (!written.ok()) return base::err(written.error().message());
    return true;
  };
  auto held = std::make_shared<engine::SavedBytes>(std::move(saved).value());
  auto done = [start, held](Ctx& done_in, base::Result<bool, std::string> written) {
    if (!written.ok()) {
      not_saved(done_in, start, written.error());
    } else {
      adopt_written(done_in, start, std::move(*held));
    }
  };
  if (auto started = ctx.jobs().start<bool>(std::move(spec), std::move(work), std::move(done)); !started.ok()) {
    ctx.notices().show(started.error());
  }
  return false;
}

// Save as, and a document without a file: written where the user says.
void save_to_chosen_file(Ctx& ctx, engine::DocumentId id, std::optional<ClosePrompt> then) {
  const engine::Document* document = ctx.engine().document(id);
  if (!document) return;
  OpenSaveWorkflow::choose_save_file(
      ctx, {id,
            files::save_as_name(document->name()),
            {pdf_filter()},
            [id, then](Ctx& chosen_in, const std::filesystem::path& path) { save_doc(chosen_in, id, path, then); }});
}

}  // namespace

void OpenSaveWorkflow::note_written(Ctx& ctx, engine::DocumentId id, const std::filesystem::path& path) {
  if (DocView* view = ctx.tabs().find(id)) on_disk_of(*view) = FileOnDisk{file_stamp(path)};
  // Another tab of the file just written over (saved as onto it) would
  // write its older document over this one at its next save.
  std::vector<DocView>& views = ctx.tabs().views();
  for (std::size_t tab = views.size(); tab-- > 0;) {
    const engine::Document* document = ctx.engine().document(views[tab].id);
    if (views[tab].id == id || !document || !document->path() || !same_file(*document->path(), path)) continue;
    if (document->changed()) {
      on_disk_of(views[tab]).changed = true;
    } else {
      ctx.requests().ask(ctx, CloseTab{tab});
    }
  }
}

void OpenSaveWorkflow::focus_document(Ctx& ctx, engine::DocumentId id) {
  // The tab shows while it is saved or asked about.
  if (const std::optional<std::size_t> tab = ctx.tabs().index_of(id)) ctx.tabs().activate(*tab);
}

bool OpenSaveWorkflow::save_document(Ctx& ctx, std::size_t index, bool save_as, std::optional<ClosePrompt> then) {
  Tabs& tabs = ctx.tabs();
  if (index >= tabs.views().size()) return false;
  const engine::DocumentId id = tabs.views()[index].id;
  focus_document(ctx, id);
  const engine::Document* document = ctx.engine().document(id);
  if (!document) return false;
  if (save_as || !document->path()) {
    save_to_chosen_file(ctx, id, std::move(then));
    return false;
  }
  const std::filesystem::path path = *document->path();
  const FileOnDisk& on_disk = on_disk_of(tabs.views()[index]);
  // Another program's version is never written over unseen.
  if (on_disk.stamp && disk_state(path, *on_disk.stamp) == DiskState::Changed) {
    ctx.requests().ask(ctx,
                       ConfirmOverwrite{id, document->name(),
                                        [id, path, then](Ctx& answered_in) { save_doc(answered_in, id, path, then); },
                                        [id, then](Ctx& answered_in) { save_to_chosen_file(answered_in, id, then); }});
    return false;
  }
  return save_doc(ctx, id, path, std::move(then));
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
