/*
 * Copies the selected pages, or the current one, out of the active document, either into one new
 * tab or into one file per page for a chosen folder. The command fills in a file name and opens
 * the dialog; body edits the options and confirmed reads the pages afresh and extracts them. Any
 * deletion comes after a successful extraction: at once for the new tab, but handed on with the
 * folder request for separate files.
 */
#include "extract_dialog.hpp"

#include <imgui.h>

#include "core/path_choice.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/result_files.hpp"
#include "desktop/ui_scale.hpp"
#include "shared/page_actions.hpp"

namespace vl::desktop {
namespace {

std::string error_notice(const engine::EngineError& error) {
  return i18n::fill(i18n::tr("Couldn't extract pages: {e}"), {{"e", error.message()}});
}

}  // namespace

void ExtractDialog::attach(CommandTable& commands, Requests&) {
  commands.add("page.extract", {[this](Ctx& ctx) { open(ctx); }, nullptr});
}

void ExtractDialog::open(Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
  // Without a document the dialog still opens with an empty name, but body then keeps its Extract
  // button disabled.
  state_.file_name = document ? files::document_stem(document) : std::string();
  ctx.dialogs().open(Dialog{DialogKind::Extract});
}

Answer ExtractDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const DocView* view = ctx.tabs().active_view();
  const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
  dialog_heading(widgets, "Extract pages");
  // The same call picks the pages in confirmed, so the number shown is the number extracted;
  // change both together.
  const std::size_t n = view && document ? selected_or_current_pages(*view).size() : 0;
  widgets.label(i18n::current().tr_plural(n, "{n} page selected.", "{n} pages selected."));
  ImGui::Dummy(ImVec2(0, ui_scale::px(4)));
  ImGui::SetNextItemWidth(ui_scale::px(240));
  widgets.text_input(i18n::tr("File name"), state_.file_name, false);
  widgets.checkbox(i18n::tr("Delete pages after extracting"), state_.delete_after);
  widgets.checkbox(i18n::tr("Extract pages as separate files"), state_.separate_files);
  return unit_answer(dialog_footer(widgets, "Extract", document != nullptr));
}

void ExtractDialog::confirmed(Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  if (!view) return;
  const engine::DocumentId id = view->id;
  const engine::Document* document = ctx.engine().document(id);
  const std::vector<std::uint64_t> pages = selected_or_current_pages(*view);
  const files::ExtractNaming naming = files::extract_naming(state_.file_name, files::document_stem(document));
  if (state_.separate_files) {
    FolderRequest request{std::string(i18n::tr("Choose a folder for the extracted pages")), {}, std::nullopt};
    // Every page is extracted before the folder is asked for, so one failure ends the whole run
    // with a notice and no folder request. Pages 2 and 5 make two calls and two files, each named
    // from the shared naming, the count of 2 and its own page.
    for (const std::uint64_t page : pages) {
      const std::uint64_t one[] = {page};
      auto bytes = ctx.engine().extract_pages(id, one);
      if (!bytes.ok()) return ctx.notices().show(error_notice(bytes.error()));
      request.files.push_back({files::extract_page_name(naming, pages.size(), page), std::move(bytes).value()});
    }
    if (state_.delete_after && document) {
      // Nothing is deleted here: the request carries the document's id, the revision the pages
      // were taken from and the pages themselves.
      request.deletion = FolderRequest::Deletion{id, document->revision(), pages};
    }
    ask_folder(ctx, std::move(request), document);
    return;
  }
  auto bytes = ctx.engine().extract_pages(id, pages);
  // Leaves before the deletion below, so pages that could not be extracted stay in the document.
  if (!bytes.ok()) return ctx.notices().show(error_notice(bytes.error()));
  const std::string message = i18n::current().tr_plural(pages.size(), "Extracted {n} page", "Extracted {n} pages");
  ctx.tabs().open_result(ctx, files::extract_document_name(naming), std::move(bytes).value(), message);
  if (!state_.delete_after) return;
  // Opening the result can change which tab is active and where tabs stand, so the source is
  // looked up by its id and made active before its pages are deleted. If no tab has that id,
  // nothing is deleted.
  for (std::size_t tab = 0; tab < ctx.tabs().views().size(); ++tab) {
    if (ctx.tabs().views()[tab].id != id) continue;
    ctx.tabs().activate(tab);
    apply_page_edit(ctx, id, engine::DeletePages{pages});
  }
}

}  // namespace vl::desktop
