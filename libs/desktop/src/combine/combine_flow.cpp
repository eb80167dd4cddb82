// Files brought into the combine view, the combination itself, and the
// view's per-frame upkeep and state readers. The combination itself is the
// combine workflow's job.
#include <filesystem>
#include <set>

#include "desktop/app.hpp"
#include "desktop/i18n.hpp"
#include "engine/source_document.hpp"

namespace vl::desktop {

using combine_ui::CombineItem;
using combine_ui::LockState;

void App::open_combine() {
  combine_.open = combine_.visible = true;
  tabs_.deactivate();
}

// All files are read before any is added, so one unreadable file leaves the list unchanged,
// including the files read before it.
void App::add_paths_to_combine(const std::vector<std::string>& paths) {
  std::vector<std::pair<std::string, engine::FileBytes>> files;
  for (const std::string& path : paths) {
    const std::string name = std::filesystem::path(path).filename().string();
    auto bytes = read_document_file(path);
    if (!bytes.ok()) {
      return set_notice(i18n::fill(i18n::tr("Couldn't read {name}: {e}"), {{"name", name}, {"e", bytes.error()}}));
    }
    files.emplace_back(name, std::move(bytes).value());
  }
  add_to_combine(std::move(files));
}

// A file that needs a password or forbids copying still joins the list, with its lock state and
// the reason as its problem. One refused for another reason is skipped with a notice, and the rest
// go on. The view opens even if nothing was added.
void App::add_to_combine(std::vector<std::pair<std::string, engine::FileBytes>> files) {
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
        set_notice(i18n::fill(i18n::tr("Couldn't add {name}: {e}"), {{"name", name}, {"e", refusal->message()}}));
        continue;
      }
      item.problem = refusal->message();
    } else {
      const std::optional<std::size_t> pages = engine::count_source_pages(bytes, std::nullopt);
      // A page count that cannot be found is stored as 0.
      item.page_count = pages.value_or(0);
    }
    combine_ui::append(combine_, std::move(item));
  }
  open_combine();
}

// Does nothing on an empty list and stops with a notice if combine_problem() finds one. Inputs,
// keys and passwords are filled in step, so the same index means the same entry in all three.
void App::run_combine() {
  if (combine_.items.empty()) return;
  if (const auto problem = combine_ui::combine_problem(combine_.items)) return set_notice(*problem);
  CombineFiles asked;
  std::set<std::uint64_t> files;
  for (const CombineItem& item : combine_.items) {
    // Blank text gives every page.
    asked.inputs.push_back({item.name, item.data, item.pages});
    asked.keys.push_back(std::to_string(item.file_id));
    asked.passwords.push_back(item.password);
    files.insert(item.file_id);
  }
  // Counts distinct files, not entries: three entries with file ids 1, 1 and 2 give 2.
  asked.files = files.size();
  // The list goes with the view once combined, unless it was changed while
  // the files were being combined.
  asked.combined = [this, revision = combine_.revision](Ctx&) {
    if (combine_.revision != revision) return;
    combine_ui::reset(combine_);
    combine_grid_.clear();
  };
  requests_.ask(ctx_, std::move(asked));
}

// Collects the requests of all entries whose page selection parses and hands them over together,
// keyed by the entry's key and not its position, so reordering the list leaves the keys alone.
void App::combine_upkeep() {
  std::map<std::uint64_t, combine_grid::Request> requests;
  for (const CombineItem& item : combine_.items) {
    // An entry whose pages don't parse is asked for again once they do.
    const auto selected = item.selected_page_count();
    if (!selected.ok()) continue;
    requests[item.key] = combine_grid::Request{item.data, item.pages, item.password, selected.value()};
  }
  // The preview is dropped before the call below, so the grid is not told of one while the view is
  // hidden.
  if (!showing_combine()) combine_.preview.reset();
  combine_grid_.upkeep(requests, combine_.preview);
}

// Holds one element per entry in list order, so an index here matches the index in the list.
std::vector<std::optional<combine_grid::EntryStatus>> App::combine_thumbnails_state() const {
  std::vector<std::optional<combine_grid::EntryStatus>> states;
  for (const CombineItem& item : combine_.items) states.push_back(combine_grid_.entry_status(item.key));
  return states;
}

// Gives positions in the current list, which no longer apply once entries are moved or removed.
std::vector<std::size_t> App::combine_expanded_state() const {
  std::vector<std::size_t> positions;
  for (std::size_t index = 0; index < combine_.items.size(); ++index) {
    if (combine_ui::is_expanded(combine_, combine_.items[index])) positions.push_back(index);
  }
  return positions;
}

// The preview is remembered by key, so the entry is searched for; if it has left the list, the
// result is empty.
std::optional<CombinePreview> App::combine_preview_state() const {
  if (!combine_.preview) return std::nullopt;
  for (const CombineItem& item : combine_.items) {
    if (item.key == *combine_.preview) return CombinePreview{item.name, combine_grid_.entry_status(item.key)};
  }
  return std::nullopt;
}

}  // namespace vl::desktop
