// The Split and Replace pages dialogs' actions: their choices
// become engine operations, one new document opens as an unsaved tab, and
// several files wait for the folder they are written to.
#include <algorithm>

#include "base/overloaded.hpp"
#include "desktop/app.hpp"
#include "desktop/i18n.hpp"
#include "desktop/organise/organise_state.hpp"
#include "engine/source_document.hpp"
#include "page_actions.hpp"

namespace vl::desktop {
namespace {

std::string error_notice(std::string_view english, const engine::EngineError& error) {
  return i18n::fill(i18n::tr(english), {{"e", error.message()}});
}

}  // namespace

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
  ask_folder(ctx_, std::move(request), document);
}

}  // namespace vl::desktop
