/*
 * Applies page edits and sees an extraction through from the choice of folder to the optional
 * deletion of the pages. ask_folder shares one request between the list of names it draws and the
 * callback that receives the folder. The callback passes it to write_to_folder, which writes the
 * files and, if asked, deletes the pages through apply_page_edit.
 */
#include "page_actions.hpp"

#include <algorithm>
#include <memory>

#include "desktop/core/ctx.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/organise_state.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop {
namespace {

// The names listed in the folder choice; the rest are counted.
constexpr std::size_t kListedFiles = 8;

void write_to_folder(Ctx& ctx, const FolderRequest& request, const std::filesystem::path& folder) {
  const files::WriteOutcome outcome = files::write_files_to_folder(folder, request.files);
  ctx.notices().show(outcome.notice);
  // Pages are deleted only once every file is written; after a partial write they remain in the
  // document.
  if (!request.deletion || outcome.written != request.files.size()) return;
  const engine::Document* document = ctx.engine().document(request.deletion->doc);
  // The page numbers belong to the revision the request was made for. After another edit they
  // could point at different pages, so the deletion is given up.
  if (!document || document->revision() != request.deletion->revision) {
    return ctx.notices().show(std::string(i18n::tr(
        "The pages were extracted but not deleted, because the document changed while you were choosing a folder.")));
  }
  apply_page_edit(ctx, request.deletion->doc, engine::DeletePages{request.deletion->pages});
}

}  // namespace

std::vector<std::uint64_t> selected_or_current_pages(const DocView& view) {
  return organise::acted_on_pages(organise_of(view), view.canvas.current_page);
}

bool apply_page_edit(Ctx& ctx, engine::DocumentId id, engine::Edit edit) {
  if (!ctx.edits().apply(id, std::move(edit))) return false;
  // Without a window the edit still stands and counts as a success; only the repaint is left out.
  if (ctx.window()) ctx.window()->request_repaint();
  return true;
}

void ask_folder(Ctx& ctx, FolderRequest request, const engine::Document* document) {
  // Shared because the drawing code and the callback both use the request after this function has
  // returned.
  auto asked = std::make_shared<const FolderRequest>(std::move(request));
  Widgets& widgets = ctx.widgets();
  TypedPath typed{
      "folder_request", "Folder", {}, "Choose", 360, nullptr, [&widgets, asked] {
        const std::vector<files::ResultFile>& made = asked->files;
        // Ten files show eight names and then "and 2 more"; exactly eight show no extra line.
        for (std::size_t file = 0; file < std::min(made.size(), kListedFiles); ++file) {
          widgets.label(made[file].name);
        }
        if (made.size() > kListedFiles) {
          widgets.label(i18n::fill(i18n::tr("and {n} more"), {{"n", std::to_string(made.size() - kListedFiles)}}));
        }
      }};
  std::filesystem::path proposed;
  // With no document, or one that never had a file, the proposed folder stays empty.
  if (document && document->path()) proposed = document->path()->parent_path();
  ctx.pickers().choose(
      {.kind = PickerKind::ChooseFolder,
       .title = asked->title,
       .folder = std::move(proposed),
       .typed = std::move(typed),
       .about = asked,
       .waits = true},
      [asked](Ctx& ctx, std::vector<std::filesystem::path> paths) { write_to_folder(ctx, *asked, paths.front()); });
}

}  // namespace vl::desktop
