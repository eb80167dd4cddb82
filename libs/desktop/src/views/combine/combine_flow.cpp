// Files brought into the combine view, the combination asked of the
// combine workflow, and the view's per-frame upkeep and state readers.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "base/ascii.hpp"
#include "combine_unit.hpp"
#include "core/number_text.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/settings_table.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/combine_checks.hpp"
#include "desktop/models/combine_columns.hpp"
#include "desktop/models/combine_edits.hpp"
#include "desktop/open_file.hpp"
#include "desktop/requests/combine.hpp"
#include "desktop/requests/combine_unlock.hpp"
#include "desktop/settings.hpp"
#include "engine/engine.hpp"

namespace vl::desktop {

using combine_ui::CombineItem;
using combine_ui::LockState;

namespace {

// Called once the kMaxCombineBytes limit stops an addition. The count is of the files that got in
// before the limit, so callers must pass what was taken and not what was asked for.
void notify_list_full(Ctx& ctx, std::size_t added) {
  ctx.notices().notify("Only the first {n} files were added: the list holds as much as it can",
                       {{"n", std::to_string(added)}});
}

}  // namespace

// The column layout is kept as JSON on this view object, while view kind and zoom live in
// ctx.settings(). Both option handlers check the text before they write, so a refused value leaves
// the old setting in place.
void CombineFilesView::attach_settings(SettingTable& settings) {
  settings.store(id(), "combine_columns",
                 {[this] { return combine_ui::columns_json(columns_); },
                  [this](const nlohmann::json& value) { columns_ = combine_ui::read_columns(value); }});
  settings.option(id(), "combine-view",
                  {[](Ctx& ctx, std::string_view value) -> base::Status<std::string> {
                     if (value == "grid") {
                       ctx.settings().combine_view = CombineView::Grid;
                     } else if (value == "list") {
                       ctx.settings().combine_view = CombineView::List;
                     } else {
                       return base::err(std::string("combine-view must be grid or list"));
                     }
                     return base::ok_status<std::string>();
                   },
                   true});
  settings.option(id(), "combine-zoom",
                  {[](Ctx& ctx, std::string_view value) -> base::Status<std::string> {
                     const auto percent = read_percentage(value);
                     if (!percent.ok()) return base::err(percent.error());
                     // The option is given in percent and stored as a factor: 150 becomes 1.5.
                     const float scale = percent.value() / 100;
                     // The finite test is needed besides the range test: NaN compares false with
                     // both bounds and would otherwise be stored.
                     if (!std::isfinite(scale) || scale < 0.6f || scale > 2.0f) {
                       return base::err(std::string("combine-zoom must be between 60 and 200"));
                     }
                     ctx.settings().combine_zoom = scale;
                     return base::ok_status<std::string>();
                   },
                   true});
}

void CombineFilesView::attach(CommandTable& commands, Requests& requests) {
  commands.add("page.combine", {[this](Ctx& ctx) { open(ctx); }, nullptr});
  // No document is active while the view shows: undo is the list's.
  for (const bool redo : {false, true}) {
    commands.stand_in(redo ? "edit.redo" : "edit.undo", [this](const Ctx& ctx) { return showing(ctx); },
                      {[this, redo](Ctx&) { combine_ui::undo(combine_, redo); },
                       [this, redo](const Ctx&) { return combine_ui::can_undo(combine_, redo); }});
  }
  requests.expect<CombineFiles>();
  requests.expect<OpenCombineUnlock>();
  requests.answer<AddToCombine>([this](Ctx& ctx, AddToCombine asked) { add(ctx, std::move(asked.files)); });
  requests.answer<DropOnCombine>([this](Ctx& ctx, DropOnCombine dropped) {
    // With the combine view hidden the drop isn't for this list, so all the paths go on to the
    // request's own fallback and nothing is added here.
    if (!showing(ctx)) return dropped.rest(ctx, std::move(dropped.paths));
    // Each file on its own, so one that can't be read keeps no other out;
    // as many as a folder gives, the rest not looked at.
    std::size_t files = 0, added = 0;
    bool full = false;
    for (const std::string& path : dropped.paths) {
      std::error_code error;
      // A folder brings its own scan limit and its own notices, so it counts toward neither files
      // nor added.
      if (std::filesystem::is_directory(path, error)) {
        add_folder(ctx, path, true);
        continue;
      }
      // The counter goes on past the limit so that the notice can name the full number of dropped
      // files. Once full is set the count stops, as the notice for a full list uses added instead.
      if (full || ++files > combine_ui::kMaxScannedFiles) continue;
      // A path that can't be read comes back as zero files and not full, so the loop simply goes
      // on to the next one.
      const Added now = add_paths(ctx, {path});
      added += now.files;
      full = now.full;
    }
    if (full) {
      notify_list_full(ctx, added);
    } else if (files > combine_ui::kMaxScannedFiles) {
      ctx.notices().notify("Added the first {n} of {count} dropped files",
                           {{"n", std::to_string(combine_ui::kMaxScannedFiles)}, {"count", std::to_string(files)}});
    }
  });
}

void CombineFilesView::open(Ctx& ctx) {
  // The active view must be read before deactivate() below, after which there is none. When no tab
  // is active, as when files are added with the combine view already showing, the earlier
  // opened_from_ is kept.
  if (const DocView* view = ctx.tabs().active_view()) opened_from_ = view->id;
  combine_.open = combine_.visible = true;
  ctx.tabs().deactivate();
}

// Goes back to the tab the view was opened from, looked up by id because tab positions shift as
// tabs open and close. If that tab is gone the view is only hidden, and its items stay in the
// list.
void CombineFilesView::leave(Ctx& ctx) {
  const std::vector<DocView>& views = ctx.tabs().views();
  for (std::size_t index = 0; index < views.size(); ++index) {
    // visible stays set on this path; upkeep() clears it once it sees an active tab.
    if (views[index].id == opened_from_) return ctx.tabs().activate(index);
  }
  combine_.visible = false;
}

// An active tab covers the view, so open and visible alone don't mean that it is on screen.
bool CombineFilesView::showing(const Ctx& ctx) const {
  return !ctx.tabs().active() && combine_.open && combine_.visible;
}

// Reads the files into memory and hands them to add_loaded_files. Reaching the byte limit keeps
// the files read so far, but a file that can't be read ends the call with none added, including
// those read before it.
CombineFilesView::Added CombineFilesView::add_paths(Ctx& ctx, const std::vector<std::string>& paths) {
  std::vector<combine_ui::LoadedFile> files;
  std::uint64_t held = combine_ui::held_bytes(combine_);
  bool full = false;
  for (const std::string& path : paths) {
    const std::string name = std::filesystem::path(path).filename().string();
    // A file that would pass the list's limit is not read at all.
    std::error_code error;
    // If the size can't be had, the limit test is passed over and the read goes ahead, so a
    // missing file is reported with the read's own error.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && held + size > combine_ui::kMaxCombineBytes) {
      full = true;
      break;
    }
    auto bytes = read_document_file(path);
    if (!bytes.ok()) {
      ctx.notices().show(i18n::fill(i18n::tr("Couldn't read {name}: {e}"), {{"name", name}, {"e", bytes.error()}}));
      return {};
    }
    // It may have grown since it was looked at.
    if (held + bytes.value()->size() > combine_ui::kMaxCombineBytes) {
      full = true;
      break;
    }
    held += bytes.value()->size();
    std::optional<std::uint64_t> modified;
    // The error_code overload clears error on success, so an earlier failure of file_size doesn't
    // matter here. Without a readable time, modified stays empty and the file is still added.
    if (const auto changed = std::filesystem::last_write_time(path, error); !error) {
      // file_clock has an epoch of its own, which may differ between platforms. to_sys moves the
      // time to the system clock's epoch before it is cut to whole seconds.
      const auto since = std::chrono::file_clock::to_sys(changed).time_since_epoch();
      modified = combine_ui::file_time(std::chrono::duration_cast<std::chrono::seconds>(since).count());
    }
    files.push_back({name, path, std::move(bytes).value(), std::nullopt, modified});
  }
  // Both counts are taken before the files are moved away. The list's growth, not the number read,
  // is what gets returned, since add_loaded_files can still refuse a file.
  const std::size_t read = files.size();
  const std::size_t before = combine_.items.size();
  add_loaded_files(ctx, std::move(files));
  if (full) notify_list_full(ctx, read);
  return {combine_.items.size() - before, full};
}

void CombineFilesView::add_folder(Ctx& ctx, const std::filesystem::path& folder, bool subfolders) {
  const combine_ui::FolderScan found = combine_ui::scan_folder(folder, subfolders);
  std::string label = folder.filename().string();
  // A path that ends in a separator, such as "/docs/", has an empty filename, and so has a root;
  // the whole path is shown then.
  if (label.empty()) label = folder.string();
  if (found.paths.empty()) {
    // The view is opened here because this path never reaches add_loaded_files, which opens it
    // otherwise.
    open(ctx);
    return ctx.notices().notify("No PDFs found in {folder}", {{"folder", label}});
  }
  if (found.truncated) {
    ctx.notices().notify("Added the first {n} PDFs in {folder}",
                         {{"n", std::to_string(combine_ui::kMaxScannedFiles)}, {"folder", label}});
  }
  std::vector<std::string> paths;
  for (const std::filesystem::path& file : found.paths) paths.push_back(file.string());
  // Its notices, when any, say more than the count.
  add_paths(ctx, paths);
}

bool CombineFilesView::adding(const Ctx& ctx) const { return ctx.pickers().asking<AddChoice>() != nullptr; }

// These files come as bytes in memory, so their entries get no path and no modification time.
void CombineFilesView::add(Ctx& ctx, std::vector<std::pair<std::string, engine::FileBytes>> files) {
  std::vector<combine_ui::LoadedFile> loaded;
  for (auto& [name, bytes] : files) {
    loaded.push_back({std::move(name), std::nullopt, std::move(bytes), std::nullopt, std::nullopt});
  }
  add_loaded_files(ctx, std::move(loaded));
}

// The common last step for files from disk, from memory and from open tabs. It tests the byte
// limit again because only add_paths has tested it before. A full list ends the loop, while a
// refused file is skipped.
void CombineFilesView::add_loaded_files(Ctx& ctx, std::vector<combine_ui::LoadedFile> files) {
  std::uint64_t held = combine_ui::held_bytes(combine_);
  std::size_t taken = 0;
  bool full = false;
  for (combine_ui::LoadedFile& file : files) {
    // Taken before the bytes are moved into the item, as it is added to held further down. Missing
    // data counts as zero bytes.
    const std::uint64_t size = file.data ? file.data->size() : 0;
    if (held + size > combine_ui::kMaxCombineBytes) {
      full = true;
      break;
    }
    // Checked without a password. A locked file can still be added: its lock state is kept on the
    // item, and open_unlock asks for the password later.
    auto check = combine_ui::check_file(file.data, std::nullopt);
    if (!check.ok()) {
      // An error without a text stands for a password failure, so that wording is supplied here.
      const std::string why = check.error() ? *check.error() : std::string(i18n::tr("the password is wrong"));
      ctx.notices().notify("Couldn't add {name}: {e}", {{"name", file.name}, {"e", why}});
      continue;
    }
    CombineItem item;
    item.name = std::move(file.name);
    item.path = std::move(file.path);
    item.data = std::move(file.data);
    item.extra_note = std::move(file.extra_note);
    item.modified = file.modified;
    combine_ui::apply_check(item, std::move(check).value(), std::nullopt);
    combine_ui::append(combine_, std::move(item));
    // Only accepted files count toward the limit, so a refused file leaves its room to the next
    // one.
    held += size;
    ++taken;
  }
  if (full) notify_list_full(ctx, taken);
  // Added files take their places in the list's sort.
  if (combine_.sort) combine_ui::sort_items(combine_, combine_.sort->first, combine_.sort->second);
  // Reached even when every file was refused, so asking for an addition always brings the view up.
  open(ctx);
}

void CombineFilesView::add_open_documents(Ctx& ctx, const std::vector<engine::DocumentId>& ids) {
  std::vector<combine_ui::LoadedFile> files;
  for (const engine::DocumentId id : ids) {
    const engine::Document* document = ctx.engine().document(id);
    // A document that has been closed since its id was collected is left out without a notice.
    if (!document) continue;
    // The bytes come from the engine and not from the file on disk, so edits not yet saved are
    // part of what is combined; the note below tells the user so.
    auto bytes = ctx.engine().save_incremental_bytes(id);
    if (!bytes.ok()) {
      ctx.notices().notify("Couldn't add {name}: {e}", {{"name", document->name()}, {"e", bytes.error().message()}});
      continue;
    }
    std::string name = document->name();
    // Compared in lower case so that "A.PDF" keeps its name, while "Untitled" becomes
    // "Untitled.pdf".
    if (!base::ascii_lower(name).ends_with(".pdf")) name += ".pdf";
    std::optional<std::string> note;
    if (document->changed()) note = std::string(i18n::tr("Includes unsaved changes"));
    // Its file, when it has one: added again from disk, it is the same file.
    std::optional<std::string> path;
    if (document->path()) path = document->path()->string();
    files.push_back({std::move(name), std::move(path), std::move(bytes).value(), std::move(note), std::nullopt});
  }
  add_loaded_files(ctx, std::move(files));
}

// Narrows the asked keys to entries that still exist and are locked, and asks for one password for
// all of them. With none left no prompt opens.
void CombineFilesView::open_unlock(Ctx& ctx, std::vector<std::uint64_t> keys, std::array<float, 2> position) {
  std::vector<const CombineItem*> targets;
  for (const CombineItem& item : combine_.items) {
    if (item.lock != LockState::Open && std::find(keys.begin(), keys.end(), item.key) != keys.end()) {
      targets.push_back(&item);
    }
  }
  if (targets.empty()) return;
  // Rebuilt from the targets, so the keys follow the list's order, hold no duplicates and agree
  // with the counts in the title and the notice.
  keys.clear();
  for (const CombineItem* item : targets) keys.push_back(item->key);
  OpenCombineUnlock asked;
  asked.title = targets.size() == 1 ? i18n::fill(i18n::tr("Unlock {name}"), {{"name", targets.front()->name}})
                                    : i18n::fill(i18n::tr("Unlock {n} files"), {{"n", std::to_string(targets.size())}});
  // The permissions wording is used only if every target is Restricted; a single file that needs a
  // password to open switches the hint for all.
  const bool restricted = std::all_of(targets.begin(), targets.end(),
                                      [](const CombineItem* item) { return item->lock == LockState::Restricted; });
  asked.hint = std::string(restricted ? i18n::tr("Enter the permissions password to allow combining")
                                      : i18n::tr("Enter the password that opens it"));
  asked.several = targets.size() > 1;
  asked.position = position;
  // The callbacks outlive this call, so they hold keys and not the item pointers above, which
  // would dangle once the list changes.
  asked.attempt = [this, keys](Ctx& ctx, const std::string& password) {
    const combine_ui::UnlockCount count = combine_ui::unlock(combine_, keys, password);
    if (count.unlocked == 0) return false;
    // With one file the unlocked entry speaks for itself; with several, a password may fit only
    // some, so the numbers are given.
    if (keys.size() > 1) {
      ctx.notices().notify("Unlocked {n} of {m} files",
                           {{"n", std::to_string(count.unlocked)}, {"m", std::to_string(count.asked)}});
    }
    return true;
  };
  // Gone with the view, or with the entries it was for.
  asked.open = [this, keys](const Ctx& ctx) {
    return showing(ctx) && std::any_of(combine_.items.begin(), combine_.items.end(), [&](const CombineItem& item) {
             return std::find(keys.begin(), keys.end(), item.key) != keys.end();
           });
  };
  // Undo and redo wait while it is open.
  asked.showing = [this](bool on) { combine_.unlocking = on; };
  ctx.requests().ask(ctx, std::move(asked));
}

void CombineFilesView::run(Ctx& ctx) {
  if (combine_.items.empty()) return;
  // A list that can't be combined is turned down here with its reason, before any bytes are handed
  // to the request.
  if (const auto problem = combine_ui::combine_problem(combine_.items)) return ctx.notices().show(*problem);
  CombineFiles asked;
  std::set<std::uint64_t> files;
  for (const CombineItem& item : combine_.items) {
    // Blank text gives every page.
    asked.inputs.push_back({item.name, item.data, item.pages});
    // inputs, keys and passwords run in parallel, one element per entry in list order. The key is
    // the file's id, so two entries of the same file share a key.
    asked.keys.push_back(std::to_string(item.file_id));
    asked.passwords.push_back(item.password);
    files.insert(item.file_id);
  }
  // Counts distinct files, not entries: ids 4, 4 and 7 give three inputs but two files.
  asked.files = files.size();
  // The list goes with the view once combined, unless it was changed while
  // the files were being combined.
  asked.combined = [this, revision = combine_.revision](Ctx& ctx) {
    if (combine_.revision != revision) return;
    combine_ui::reset(combine_);
    cards_.reset(ctx);
  };
  ctx.requests().ask(ctx, std::move(asked));
}

void CombineFilesView::upkeep(Ctx& ctx) {
  // Back on the Home view after a tab, the Home page shows, not an old combine view.
  if (ctx.tabs().active()) combine_.visible = false;
  // Cleared while hidden, so that a preview left open doesn't pop up again when the view comes
  // back.
  if (!showing(ctx)) combine_.preview.reset();
  // Runs on hidden frames too, so finished thumbnails are still taken in and dropped textures
  // handed on.
  cards_.upkeep(ctx, combine_);
}

// Returns positions in ascending order, not keys, so the result holds only until the list is next
// changed or sorted.
std::vector<std::size_t> CombineFilesView::expanded() const {
  std::vector<std::size_t> positions;
  for (std::size_t index = 0; index < combine_.items.size(); ++index) {
    if (combine_ui::is_expanded(combine_, combine_.items[index])) positions.push_back(index);
  }
  return positions;
}

}  // namespace vl::desktop
