// A made document opened as a new unsaved tab, and the file choice the
// Replace pages dialog starts from.
#include "desktop/core/app.hpp"
#include "desktop/i18n.hpp"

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
  requests_.ask(ctx_, PickFiles{FilePurpose::ReplacePages, false});
}

}  // namespace vl::desktop
