// Files chosen in the file dialog for a purpose: read and handed on by
// purpose; a dialog answer that arrives after its document was closed,
// replaced or changed is dropped with a notice.
#include "desktop/app.hpp"
#include "desktop/i18n.hpp"
#include "file_filters.hpp"

namespace vl::desktop {
namespace {

std::string_view title_of(FilePurpose purpose) {
  if (purpose == FilePurpose::SignatureImage) return "Choose an image";
  if (purpose == FilePurpose::Open) return "Open";
  return purpose == FilePurpose::Insert ? "Insert pages from a file" : "Choose files";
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
  std::optional<std::vector<PreparedFile>> files = read_prepared_files(paths, "file.pdf", failure);
  if (!files) return set_notice(std::move(failure));
  if (files->empty()) return;
  if (purpose == FilePurpose::Insert) {
    requests_.ask(ctx_, InsertFiles{std::move(*files)});
    return;
  }
  // One file replaces pages; any further ones are not used.
  if (purpose == FilePurpose::ReplacePages) {
    requests_.ask(ctx_, OpenReplacePages{std::move(files->front())});
    return;
  }
  std::vector<std::pair<std::string, engine::FileBytes>> listed;
  for (PreparedFile& file : *files) listed.emplace_back(std::move(file.name), std::move(file.bytes));
  add_to_combine(std::move(listed));
}

}  // namespace vl::desktop
