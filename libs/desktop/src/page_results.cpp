// The Split, Extract and Replace pages dialogs' actions: their choices
// become engine operations, one new document opens as an unsaved tab, and
// several files wait for the folder they are written to.
#include <algorithm>

#include "base/overloaded.hpp"
#include "desktop/app.hpp"
#include "desktop/i18n.hpp"
#include "desktop/organise/organise_state.hpp"
#include "engine/source_document.hpp"

namespace vl::desktop {
namespace {

// The pages an action on "the selection" works on. The view has no page
// selection of its own yet, so it is the current page.
std::vector<std::uint64_t> selected_or_current_pages(const DocView& view) {
  return canvas::acted_on_pages(view.organise, view.canvas.current_page);
}

std::string error_notice(std::string_view english, const engine::EngineError& error) {
  return i18n::fill(i18n::tr(english), {{"e", error.message()}});
}

}  // namespace

bool App::apply_page_edit(engine::DocumentId id, engine::Edit edit) {
  if (auto applied = engine_.apply(id, std::move(edit)); !applied.ok()) {
    set_notice(applied.error().message());
    return false;
  }
  // Deleted pages may leave the view past the last page.
  if (const DocView* view = active_view(); view && view->id == id) go_to_page(view->canvas.current_page);
  wake_->wake();
  return true;
}

void App::open_result(std::string name, engine::FileBytes bytes, std::string_view message) {
  auto opened = engine_.open_bytes(std::move(name), std::move(bytes));
  if (!opened.ok()) {
    set_notice(i18n::fill(i18n::tr("Couldn't open the result: {e}"), {{"e", opened.error().message()}}));
    return;
  }
  if (!engine_.document(opened.value())) return;
  add_tab(opened.value(), std::nullopt);
  set_notice(std::string(message));
}

void App::open_extract_dialog() {
  const DocView* view = active_view();
  const engine::Document* document = view ? engine_.document(view->id) : nullptr;
  extract_pages_.file_name = document ? files::base_name(document->name()) : std::string();
  dialogs_.open(Dialog{DialogKind::Extract});
}

void App::pick_file_to_replace_pages() {
  if (!active_view()) return set_notice(std::string(i18n::tr("Open a document first")));
  pick_files_for(FilePurpose::ReplacePages, false);
}

void App::prepare_replace_pages(PreparedFile file) {
  const DocView* view = active_view();
  if (!view) return;
  auto pages = engine::probe_file_pages(file.name, file.bytes);
  if (!pages.ok()) {
    return set_notice(
        i18n::fill(i18n::tr("Couldn't use {name}: {e}"), {{"name", file.name}, {"e", pages.error().message()}}));
  }
  const std::vector<std::uint64_t> acted = selected_or_current_pages(*view);
  dialogs::ReplaceState state;
  state.stamp = doc_stamp_if(true, view->id);
  state.name = std::move(file.name);
  state.bytes = std::move(file.bytes);
  state.source_pages = pages.value().size();
  if (!acted.empty()) {
    state.from = *std::min_element(acted.begin(), acted.end()) + 1;
    state.to = *std::max_element(acted.begin(), acted.end()) + 1;
  }
  replace_pages_ = std::move(state);
  dialogs_.open(Dialog{DialogKind::ReplacePages});
}

void App::replace_chosen_pages() {
  std::optional<dialogs::ReplaceState> state = std::exchange(replace_pages_, std::nullopt);
  if (!state || !still_same_document(state->stamp)) return;
  const engine::DocumentId id = state->stamp->document;
  const std::uint64_t count = state->to - state->from + 1;
  engine::ReplacePages edit;
  edit.source_name = state->name;
  edit.source = state->bytes;
  for (std::uint64_t i = 0; i < count; ++i) {
    edit.pages.push_back(state->from - 1 + i);
    edit.source_pages.push_back(state->source_start - 1 + i);
  }
  apply_edit(id, std::move(edit));
}

void App::split_active(const dialogs::SplitChoice& choice) {
  const DocView* view = active_view();
  if (!view) return;
  const engine::DocumentId id = view->id;
  const engine::Document* document = engine_.document(id);
  const std::string base = document ? files::base_name(document->name()) : std::string("document");
  const std::vector<engine::BookmarkTarget> outline = engine_.outline(id);
  auto pieces =
      std::visit(base::Overloaded{
                     [&](const engine::SplitPlan& plan) { return engine_.split(id, plan); },
                     [&](const dialogs::SplitBySize& size) { return engine_.split_by_size(id, size.max_bytes); },
                     [&](const dialogs::SplitAtBookmarks&) {
                       engine::SplitBefore before;
                       for (const engine::BookmarkTarget& target : outline) before.pages.push_back(target.page);
                       return engine_.split(id, before);
                     },
                 },
                 choice);
  if (!pieces.ok()) return set_notice(error_notice("Couldn't split: {e}", pieces.error()));
  const std::vector<std::string> names = files::split_part_names(base, pieces.value(), outline);
  FolderRequest request{std::string(i18n::tr("Choose a folder for the split files")), {}, std::nullopt};
  for (std::size_t part = 0; part < names.size(); ++part) {
    request.files.push_back({names[part], pieces.value()[part].bytes});
  }
  ask_folder(std::move(request), document);
}

void App::extract_active() {
  const DocView* view = active_view();
  if (!view) return;
  const engine::DocumentId id = view->id;
  const engine::Document* document = engine_.document(id);
  const std::vector<std::uint64_t> pages = selected_or_current_pages(*view);
  const std::string document_base = document ? files::base_name(document->name()) : std::string();
  const files::ExtractNaming naming = files::extract_naming(extract_pages_.file_name, document_base);
  if (extract_pages_.separate_files) {
    FolderRequest request{std::string(i18n::tr("Choose a folder for the extracted pages")), {}, std::nullopt};
    for (const std::uint64_t page : pages) {
      const std::uint64_t one[] = {page};
      auto bytes = engine_.extract_pages(id, one);
      if (!bytes.ok()) return set_notice(error_notice("Couldn't extract pages: {e}", bytes.error()));
      request.files.push_back({files::extract_page_name(naming, pages.size(), page), std::move(bytes).value()});
    }
    if (extract_pages_.delete_after && document) {
      request.deletion = FolderRequest::Deletion{id, document->revision(), pages};
    }
    ask_folder(std::move(request), document);
    return;
  }
  auto bytes = engine_.extract_pages(id, pages);
  if (!bytes.ok()) return set_notice(error_notice("Couldn't extract pages: {e}", bytes.error()));
  const std::string message = pages.size() == 1
                                  ? std::string(i18n::tr("Extracted 1 page"))
                                  : i18n::fill(i18n::tr("Extracted {n} pages"), {{"n", std::to_string(pages.size())}});
  open_result(files::extract_document_name(naming, document_base), std::move(bytes).value(), message);
  if (!extract_pages_.delete_after) return;
  for (std::size_t tab = 0; tab < tabs_.views().size(); ++tab) {
    if (tabs_.views()[tab].id != id) continue;
    tabs_.activate(tab);
    apply_page_edit(id, engine::DeletePages{pages});
  }
}

void App::write_to_folder(const FolderRequest& request, const std::filesystem::path& folder) {
  const files::WriteOutcome outcome = files::write_results(folder, request.files);
  set_notice(outcome.notice);
  if (!request.deletion || outcome.written != request.files.size()) return;
  const engine::Document* document = engine_.document(request.deletion->doc);
  if (!document || document->revision() != request.deletion->revision) {
    return set_notice(std::string(i18n::tr(
        "The pages were extracted but not deleted, because the document changed while you were choosing a folder.")));
  }
  apply_page_edit(request.deletion->doc, engine::DeletePages{request.deletion->pages});
}

}  // namespace vl::desktop
