// Files brought into the combine view, the combination asked of the
// combine workflow, and the view's per-frame upkeep and state readers.
#include <filesystem>
#include <map>
#include <set>

#include "combine_unit.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/open_file.hpp"
#include "engine/source_document.hpp"
#include "folder_pdfs.hpp"

namespace vl::desktop {

using combine_ui::CombineItem;
using combine_ui::LockState;

void CombineFilesView::attach(CommandTable& commands, Requests& requests) {
  commands.add("page.combine", {[this](Ctx& ctx) { open(ctx); }, nullptr});
  requests.expect<CombineFiles>();
  requests.answer<AddToCombine>([this](Ctx& ctx, AddToCombine asked) { add(ctx, std::move(asked.files)); });
  requests.answer<DropOnCombine>([this](Ctx& ctx, DropOnCombine dropped) {
    if (!showing(ctx)) return dropped.rest(ctx, std::move(dropped.paths));
    for (const std::string& path : dropped.paths) {
      std::error_code error;
      if (std::filesystem::is_directory(path, error))
        add_folder(ctx, path, true);
      else
        add_paths(ctx, {path});
    }
  });
}

void CombineFilesView::open(Ctx& ctx) {
  combine_.open = combine_.visible = true;
  ctx.tabs().deactivate();
}

bool CombineFilesView::showing(const Ctx& ctx) const {
  return !ctx.tabs().active() && combine_.open && combine_.visible;
}

void CombineFilesView::add_paths(Ctx& ctx, const std::vector<std::string>& paths) {
  std::vector<std::pair<std::string, engine::FileBytes>> files;
  for (const std::string& path : paths) {
    const std::string name = std::filesystem::path(path).filename().string();
    auto bytes = read_document_file(path);
    if (!bytes.ok()) {
      return ctx.notices().show(
          i18n::fill(i18n::tr("Couldn't read {name}: {e}"), {{"name", name}, {"e", bytes.error()}}));
    }
    files.emplace_back(name, std::move(bytes).value());
  }
  add(ctx, std::move(files));
}

void CombineFilesView::add_folder(Ctx& ctx, const std::filesystem::path& folder, bool subfolders) {
  const FolderPdfs found = list_folder_pdfs(folder, subfolders);
  std::string label = folder.filename().string();
  if (label.empty()) label = folder.string();
  if (found.files.empty()) {
    open(ctx);
    return ctx.notices().notify("No PDFs found in {folder}", {{"folder", label}});
  }
  std::vector<std::string> paths;
  for (const std::filesystem::path& file : found.files) paths.push_back(file.string());
  add_paths(ctx, paths);
  if (found.cut) {
    ctx.notices().notify("Added the first {n} PDFs in {folder}",
                         {{"n", std::to_string(kMaxFolderPdfs)}, {"folder", label}});
  }
}

bool CombineFilesView::adding(const Ctx& ctx) const { return ctx.pickers().asking<AddChoice>() != nullptr; }

void CombineFilesView::add(Ctx& ctx, std::vector<std::pair<std::string, engine::FileBytes>> files) {
  for (auto& [name, bytes] : files) {
    CombineItem item;
    item.name = name;
    item.data = bytes;
    if (const auto refusal = engine::check_source_document(bytes, std::nullopt)) {
      using Refusal = engine::InputRefusal;
      const auto& kind = refusal->value();
      if (std::holds_alternative<Refusal::PasswordProtected>(kind)) {
        item.lock = LockState::Locked;
      } else if (std::holds_alternative<Refusal::CopyNotAllowed>(kind)) {
        item.lock = LockState::Restricted;
      } else {
        ctx.notices().show(
            i18n::fill(i18n::tr("Couldn't add {name}: {e}"), {{"name", name}, {"e", refusal->message()}}));
        continue;
      }
      item.problem = refusal->message();
    } else {
      const std::optional<std::size_t> pages = engine::count_source_pages(bytes, std::nullopt);
      item.page_count = pages.value_or(0);
    }
    combine_ui::append(combine_, std::move(item));
  }
  open(ctx);
}

void CombineFilesView::run(Ctx& ctx) {
  if (combine_.items.empty()) return;
  if (const auto problem = combine_ui::combine_problem(combine_.items)) return ctx.notices().show(*problem);
  CombineFiles asked;
  std::set<std::uint64_t> files;
  for (const CombineItem& item : combine_.items) {
    // Blank text gives every page.
    asked.inputs.push_back({item.name, item.data, item.pages});
    asked.keys.push_back(std::to_string(item.file_id));
    asked.passwords.push_back(item.password);
    files.insert(item.file_id);
  }
  asked.files = files.size();
  // The list goes with the view once combined, unless it was changed while
  // the files were being combined.
  asked.combined = [this, revision = combine_.revision](Ctx& ctx) {
    if (combine_.revision != revision) return;
    combine_ui::reset(combine_);
    if (grid_) grid_->clear();
    cards_.reset(ctx);
  };
  ctx.requests().ask(ctx, std::move(asked));
}

void CombineFilesView::upkeep(Ctx& ctx) {
  // Back on the Home view after a tab, the Home page shows, not an old combine view.
  if (ctx.tabs().active()) combine_.visible = false;
  if (!grid_) {
    grid_.emplace([waker = ctx.waker()] {
      if (waker) waker->wake();
    });
  }
  std::map<std::uint64_t, combine_grid::Request> requests;
  for (const CombineItem& item : combine_.items) {
    // An entry whose pages don't parse is asked for again once they do.
    const auto selected = item.selected_page_count();
    if (!selected.ok()) continue;
    requests[item.key] = combine_grid::Request{item.data, item.pages, item.password, selected.value()};
  }
  if (!showing(ctx)) combine_.preview.reset();
  grid_->upkeep(requests, combine_.preview);
  cards_.upkeep(ctx, combine_);
}

std::vector<std::optional<combine_grid::EntryStatus>> CombineFilesView::thumbnails() const {
  std::vector<std::optional<combine_grid::EntryStatus>> states;
  for (const CombineItem& item : combine_.items) {
    states.push_back(grid_ ? grid_->entry_status(item.key) : std::nullopt);
  }
  return states;
}

std::vector<std::size_t> CombineFilesView::expanded() const {
  std::vector<std::size_t> positions;
  for (std::size_t index = 0; index < combine_.items.size(); ++index) {
    if (combine_ui::is_expanded(combine_, combine_.items[index])) positions.push_back(index);
  }
  return positions;
}

std::optional<combine_grid::Preview> CombineFilesView::preview() const {
  if (!combine_.preview) return std::nullopt;
  for (const CombineItem& item : combine_.items) {
    if (item.key == *combine_.preview) {
      return combine_grid::Preview{item.name, grid_ ? grid_->entry_status(item.key) : std::nullopt};
    }
  }
  return std::nullopt;
}

}  // namespace vl::desktop
