// The Replace pages dialog's actions: their choices
// become engine operations, one new document opens as an unsaved tab, and
// several files wait for the folder they are written to.
#include <algorithm>

#include "desktop/app.hpp"
#include "desktop/i18n.hpp"
#include "desktop/organise/organise_state.hpp"
#include "engine/source_document.hpp"
#include "page_actions.hpp"

namespace vl::desktop {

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

}  // namespace vl::desktop
