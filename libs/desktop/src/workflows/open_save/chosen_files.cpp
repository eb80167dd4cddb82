// Files chosen in the file dialog for a purpose: read and handed on by
// purpose; a dialog answer that arrives after its document was closed,
// replaced or changed is dropped with a notice.
#include "core/file_filters.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/organise_state.hpp"
#include "desktop/requests/combine.hpp"
#include "desktop/requests/dialogs.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/pages.hpp"
#include "open_save_workflow.hpp"

namespace vl::desktop {
namespace {

std::string_view title_of(FilePurpose purpose) {
  if (purpose == FilePurpose::SignatureImage) return "Choose an image";
  if (purpose == FilePurpose::MarkSource) return "Choose a PDF or image";
  if (purpose == FilePurpose::Open) return "Open";
  return purpose == FilePurpose::Insert ? "Insert pages from a file" : "Choose files";
}

}  // namespace

// GCC 12 at -O2 and above takes destroying the choice's empty typed-path
// functions for reading them unset.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
void OpenSaveWorkflow::pick_files_for(Ctx& ctx, FilePurpose purpose, bool several, Chosen then) {
  const DocView* view = ctx.tabs().active_view();
  const bool stamped = purpose == FilePurpose::Insert || purpose == FilePurpose::ReplacePages;
  std::vector<FileFilter> filters = file_filters(purpose);
  // The typed path's hint names the first file type offered.
  std::string hint = filters.front().name;
  ctx.pickers().choose({.kind = several ? PickerKind::OpenMany : PickerKind::OpenOne,
                        .title = std::string(i18n::tr(title_of(purpose))),
                        .filters = std::move(filters),
                        .typed = {"file_request", "File", std::move(hint), "Choose", 420, nullptr, nullptr},
                        .stamp = view ? ctx.tabs().stamp_if(stamped, view->id) : std::nullopt,
                        .about = purpose},
                       std::move(then));
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void OpenSaveWorkflow::pick_files(Ctx& ctx, FilePurpose purpose, bool several) {
  pick_files_for(ctx, purpose, several, [purpose](Ctx& chosen_in, std::vector<std::filesystem::path> paths) {
    use_chosen_paths(chosen_in, purpose, paths);
  });
}

void OpenSaveWorkflow::pick_files_to_insert(Ctx& ctx, std::optional<std::uint64_t> position) {
  DocView* view = ctx.tabs().active_view();
  if (!view) return ctx.notices().show(std::string(i18n::tr("Open a document first")));
  if (ctx.pickers().refuse_if_open()) return;
  organise_of(*view).insert_position = position;
  pick_files(ctx, FilePurpose::Insert, true);
}

void OpenSaveWorkflow::use_chosen_paths(Ctx& ctx, FilePurpose purpose,
                                        const std::vector<std::filesystem::path>& paths) {
  // Each file opens as a tab of its own; one that fails keeps none of the
  // others from opening.
  if (purpose == FilePurpose::Open) {
    for (const std::filesystem::path& path : paths) ctx.requests().ask(ctx, OpenFile{path.string()});
    return;
  }
  std::string failure;
  std::optional<std::vector<PreparedFile>> files = read_prepared_files(paths, "file.pdf", failure);
  if (!files) return ctx.notices().show(std::move(failure));
  if (files->empty()) return;
  if (purpose == FilePurpose::Insert) {
    ctx.requests().ask(ctx, InsertFiles{std::move(*files)});
    return;
  }
  // One file replaces pages; any further ones are not used.
  if (purpose == FilePurpose::ReplacePages) {
    ctx.requests().ask(ctx, OpenReplacePages{std::move(files->front())});
    return;
  }
  std::vector<std::pair<std::string, engine::FileBytes>> listed;
  for (PreparedFile& file : *files) listed.emplace_back(std::move(file.name), std::move(file.bytes));
  ctx.requests().ask(ctx, AddToCombine{std::move(listed)});
}

}  // namespace vl::desktop
