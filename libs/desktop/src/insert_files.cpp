// Files chosen in the file dialog for a purpose, and files dropped on the
// organise grid: read, checked against the document they were meant for,
// and inserted as pages. A dialog answer or a drop that arrives after its
// document was closed, replaced or changed is dropped with a notice.
#include <algorithm>

#include "desktop/app.hpp"
#include "desktop/i18n.hpp"
#include "desktop/result_files.hpp"
#include "engine/new_documents.hpp"
#include "file_filters.hpp"

namespace vl::desktop {
namespace {

// How long dropped files wait for the grid to tell where they go.
constexpr double kDropWaitSeconds = 1.0;

std::string_view title_of(FilePurpose purpose) {
  if (purpose == FilePurpose::SignatureImage) return "Choose an image";
  if (purpose == FilePurpose::Open) return "Open";
  return purpose == FilePurpose::Insert ? "Insert pages from a file" : "Choose files";
}

// A file's name for notices and edit labels; "fallback" without one.
std::string file_name(const std::filesystem::path& path, std::string_view fallback) {
  const std::string name = files::safe_file_name(path.filename().string());
  return name.empty() ? std::string(fallback) : name;
}

// Every file read, or none when one fails ("Couldn't read {name}: {e}").
std::optional<std::vector<PreparedFile>> read_all(const std::vector<std::filesystem::path>& paths,
                                                  std::string_view fallback, std::string& failure) {
  std::vector<PreparedFile> files;
  for (const std::filesystem::path& path : paths) {
    const std::string name = file_name(path, fallback);
    auto bytes = read_document_file(path.string());
    if (!bytes.ok()) {
      failure = i18n::fill(i18n::tr("Couldn't read {name}: {e}"), {{"name", name}, {"e", bytes.error()}});
      return std::nullopt;
    }
    files.push_back({name, std::move(bytes).value()});
  }
  return files;
}

}  // namespace

std::optional<DocStamp> App::doc_stamp_if(bool wanted, engine::DocumentId document) const {
  return tabs_.stamp_if(wanted, document);
}

bool App::still_same_document(const std::optional<DocStamp>& stamp) {
  if (tabs_.still_same(stamp)) return true;
  set_notice(std::string(i18n::tr("The document changed while you were choosing a file, so nothing was changed.")));
  return false;
}

void App::choose_files(FilePurpose purpose, bool several, Chosen then) {
  const DocView* view = active_view();
  const bool stamped = purpose == FilePurpose::Insert || purpose == FilePurpose::ReplacePages;
  std::vector<platform::file_dialog::Filter> filters = file_filters(purpose);
  // The typed path's hint names the first file type offered.
  TypedPath typed{"file_request", "File", filters.front().name, "Choose", 420, nullptr, nullptr};
  const auto kind = several ? platform::file_dialog::Kind::OpenSeveral : platform::file_dialog::Kind::OpenOne;
  pickers_.choose({{kind, std::string(i18n::tr(title_of(purpose))), std::move(filters), {}},
                   std::move(typed),
                   view ? tabs_.stamp_if(stamped, view->id) : std::nullopt,
                   nullptr,
                   purpose,
                   false},
                  std::move(then));
}

void App::pick_files_for(FilePurpose purpose, bool several) {
  choose_files(purpose, several,
               [this, purpose](Ctx&, std::vector<std::filesystem::path> paths) { use_chosen_paths(purpose, paths); });
}

void App::pick_files_to_insert(std::optional<std::uint64_t> position) {
  DocView* view = active_view();
  if (!view) return set_notice(std::string(i18n::tr("Open a document first")));
  if (refuse_second_file_choice()) return;
  view->organise.insert_position = position;
  pick_files_for(FilePurpose::Insert, true);
}

void App::pick_files_to_open() { pick_files_for(FilePurpose::Open, true); }

void App::use_chosen_paths(FilePurpose purpose, const std::vector<std::filesystem::path>& paths) {
  // Each file opens as a tab of its own; one that fails keeps none of the
  // others from opening.
  if (purpose == FilePurpose::Open) {
    for (const std::filesystem::path& path : paths) open_file(path.string());
    return;
  }
  std::string failure;
  std::optional<std::vector<PreparedFile>> files = read_all(paths, "file.pdf", failure);
  if (!files) return set_notice(std::move(failure));
  if (files->empty()) return;
  if (purpose == FilePurpose::Insert) return insert_files(std::move(*files));
  // One file replaces pages; any further ones are not used.
  if (purpose == FilePurpose::ReplacePages) {
    requests_.ask(ctx_, OpenReplacePages{std::move(files->front())});
    return;
  }
  std::vector<std::pair<std::string, engine::FileBytes>> listed;
  for (PreparedFile& file : *files) listed.emplace_back(std::move(file.name), std::move(file.bytes));
  add_to_combine(std::move(listed));
}

void App::insert_files(std::vector<PreparedFile> files) {
  DocView* view = active_view();
  const engine::Document* document = view ? engine_.document(view->id) : nullptr;
  if (!document) return;
  const engine::DocumentId id = view->id;
  const std::vector<std::uint64_t> acted = canvas::acted_on_pages(view->organise, view->canvas.current_page);
  const std::uint64_t start =
      insert_start(std::exchange(view->organise.insert_position, std::nullopt), acted, document->view().pages.size());
  std::uint64_t index = start;
  for (PreparedFile& file : files) {
    auto converted = engine::convert_to_pdf(engine_, file.name, std::move(file.bytes));
    if (!converted.ok()) {
      set_notice(converted.error().message());
      continue;
    }
    const std::uint64_t before = engine_.document(id)->view().pages.size();
    apply_edit(id, engine::InsertPagesFrom{file.name, std::nullopt, converted.value().bytes, index});
    const std::uint64_t added = engine_.document(id)->view().pages.size() - before;
    index = added > UINT64_MAX - index ? UINT64_MAX : index + added;
  }
  if (index == start) return;
  std::vector<std::size_t> inserted;
  for (std::uint64_t page = start; page < index; ++page) inserted.push_back(page);
  view->organise.select_pages(inserted, engine_.document(id)->view().pages.size(), view->canvas.current_page);
}

std::optional<engine::DocumentId> App::organize_drop_target() const {
  if (!tabs_.active() || *tabs_.active() >= tabs_.views().size() || dialogs_.current()) return std::nullopt;
  const DocView& view = tabs_.views()[*tabs_.active()];
  const engine::Document* document = engine_.document(view.id);
  if (!view.organise.shown || !document || !document->can_change_pages()) return std::nullopt;
  return view.id;
}

std::vector<std::string> App::take_dropped_for_insert(const std::vector<std::string>& paths, double now) {
  const std::optional<engine::DocumentId> target = organize_drop_target();
  if (paths.empty() || !target) return paths;
  std::vector<PreparedFile> files;
  for (const std::string& path : paths) {
    // Only files the window system names by their whole path are read.
    if (!std::filesystem::path(path).is_absolute()) continue;
    std::string failure;
    std::optional<std::vector<PreparedFile>> read = read_all({path}, "dropped.pdf", failure);
    if (!read) {
      set_notice(std::move(failure));
      continue;
    }
    files.push_back(std::move(read->front()));
  }
  if (!files.empty()) {
    wake_->wake();
    pending_insert_ = PendingInsert{std::move(files), *target, now + kDropWaitSeconds};
  }
  return {};
}

void App::continue_pending_insert(shell::Context& context) {
  if (!pending_insert_) return;
  if (organize_drop_target() != pending_insert_->document) {
    pending_insert_.reset();
    return set_notice(
        std::string(i18n::tr("The document changed while you were choosing a file, so nothing was changed.")));
  }
  DocView& view = *active_view();
  std::optional<std::uint64_t> position = view.organise.drop_position;
  if (!position) {
    if (context.now() < pending_insert_->deadline) {
      return context.request_repaint_after(pending_insert_->deadline - context.now());
    }
    position = UINT64_MAX;  // past the last page: the end
  }
  view.organise.insert_position = position;
  insert_files(std::move(std::exchange(pending_insert_, std::nullopt)->files));
}

}  // namespace vl::desktop
