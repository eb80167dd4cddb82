#include "desktop/core/app.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <filesystem>

#include "command_table/commands.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/closing.hpp"
#include "desktop/requests/combine.hpp"
#include "desktop/requests/core.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/pages.hpp"
#include "desktop/requests/prompts.hpp"
#include "desktop/requests/recovery.hpp"
#include "desktop/requests/session.hpp"
#include "desktop/requests/tools.hpp"
#include "desktop/requests/view.hpp"
#include "desktop/shown_glyphs.hpp"
#include "settings_members.hpp"
#include "settings_record.hpp"

namespace vl::desktop {
namespace {

// Every translation of the catalog, for the fonts to bake their characters:
// texts painted straight onto a draw list are in no widget, so the tree
// alone would leave their characters to the toolkit's stand-in. False while
// the fonts are not made yet; the next frame tries again.
bool note_catalog_texts(const i18n::Catalog& catalog) {
  const i18n::catalog::Translations& maps = catalog.maps();
  bool noted = true;
  for (const auto& [source, text] : maps.plain) noted = theme::note_shown_text(text) && noted;
  for (const auto& [source, text] : maps.ids) noted = theme::note_shown_text(text) && noted;
  for (const auto& [context, table] : maps.contexts) {
    for (const auto& [source, text] : table) noted = theme::note_shown_text(text) && noted;
  }
  for (const auto& [source, forms] : maps.plurals) {
    for (const std::string& form : forms) noted = theme::note_shown_text(form) && noted;
  }
  return noted;
}

}  // namespace

App::App(RegisterUnits register_units) {
  // Before the first frame too: a control call or a setting at start-up
  // may drop page textures already.
  ctx_.set_textures(wake_, retired_textures_);
  register_commands();
  // What the host itself asks: the window's events and keys, the pages it
  // draws, its settings, saving and the signed-edit gate of every edit.
  requests_.expect<RequestQuit>();
  requests_.expect<DropFiles>();
  requests_.expect<DropOnCombine>();
  requests_.expect<OpenFile>();
  requests_.expect<SelectAll>();
  requests_.expect<ConfirmAddress>();
  requests_.expect<RunPageRequest>();
  requests_.expect<KeepRecoveryCopy>();
  requests_.expect<RestartAutosaveTimer>();
  requests_.expect<SaveSession>();
  requests_.expect<ForgetRecoveryCopiesIfSaved>();
  requests_.expect<KeepRecoveryCopiesNow>();
  requests_.expect<RememberSession>();
  requests_.expect<ConfirmSignedEdit>();
  requests_.expect<GoToPage>();
  requests_.expect<GoToDestination>();
  requests_.expect<PrefetchPages>();
  requests_.expect<ViewFollowsEdit>();
  requests_.expect<StepHistory>();
  edits_.ask_before_breaking_signatures([this](engine::DocumentId id, engine::Edit edit,
                                               std::vector<engine::BrokenSignature> broken) {
    const engine::Document* document = engine_.document(id);
    requests_.ask(ctx_, ConfirmSignedEdit{id, document ? document->revision() : 0, std::move(edit), std::move(broken)});
  });
  edits_.tell_views(requests_, ctx_);
  requests_.answer<AddTab>([this](Ctx&, AddTab asked) { add_tab(asked.document, std::move(asked.recovery)); });
  // The units' stored members still kept in the settings record.
  stored::add_members(setting_table_, settings_);
  requests_.answer<CloseTab>([this](Ctx&, CloseTab asked) { close_document_at(asked.index); });
  requests_.answer<ChangeSetting>([this](Ctx&, ChangeSetting asked) {
    const base::Status<std::string> outcome = apply_setting_override(asked.name, asked.value);
    if (asked.done) asked.done(outcome);
  });
  add_setting_options();
  register_units(registry_);
}

App::~App() {
  requests_.ask(ctx_, ForgetRecoveryCopiesIfSaved{});
  // The page renderers' workers must not wake a window that is gone.
  for (DocView& view : tabs_.views()) registry_.tab_closing(ctx_, view);
}

void App::go_to_page(std::uint64_t page) { requests_.ask(ctx_, GoToPage{page}); }

bool App::command_enabled(std::string_view id) const { return commands_.enabled(ctx_, id); }

base::Status<std::string> App::run_command(std::string_view id) { return commands_.run(ctx_, id); }

void App::raw_input(shell::Context& context, std::vector<shell::Event>& events) {
  if (plugin_) plugin_->input_hook(context, events);
  look_.follow_scale(settings_, context.pixels_per_point());
  // A newly chosen language has the characters of all its texts baked with
  // the characters the last frame showed, in one rebuild of the fonts.
  const i18n::Catalog& language = i18n::catalog_for_setting(settings_.language);
  if (glyphs_noted_for_ != &language && note_catalog_texts(language)) glyphs_noted_for_ = &language;
  theme::bake_shown_text(language.code() == "zh-hans");
}

void App::after_frame(shell::Context& context) {
  if (plugin_) plugin_->output_hook(context, widgets_.tree());
}

void App::save(shell::Storage& storage) {
  requests_.ask(ctx_, SaveSession{});
  nlohmann::json record = save_core_settings(settings_, engine_);
  setting_table_.save(record);
  storage.set_string(kSettingsKey, setting_table_.text(record));
}

void App::ending(shell::Context&) {
  // The documents reopen at the next start, and the unsaved ones are
  // offered there from their copies, written now.
  requests_.ask(ctx_, RememberSession{});
  requests_.ask(ctx_, KeepRecoveryCopiesNow{});
}

void App::watch_desktop_theme() {
  look_.watch_desktop([wake = wake_] { wake->wake(); });
}

void App::load_settings(std::string_view text) {
  const std::optional<nlohmann::json> record = read_settings_record(text);
  if (!record) return;
  load_core_settings(settings_, engine_, *record);
  setting_table_.load(*record);
}

void App::prefetch(shell::Size window, float pixels_per_point) {
  if (!active_view()) return;
  requests_.ask(
      ctx_, PrefetchPages{panels_.centre_area(ctx_, settings_.docking, window), pixels_per_point, dark_in_effect()});
}

}  // namespace vl::desktop
