// Closing tabs and the window. A document with unsaved changes is closed
// only once the save prompt was answered; closing the window or every tab
// asks about one unsaved document after the other until none is left.
#include <imgui.h>

#include "desktop/app.hpp"
#include "desktop/i18n.hpp"
#include "desktop/ui_scale.hpp"
#include "shell/key.hpp"

namespace vl::desktop {
namespace {

bool pressed(shell::Key key) { return ImGui::IsKeyPressed(static_cast<int>(key)); }

}  // namespace

bool App::unsaved(std::size_t index) const {
  if (index >= tabs_.views().size()) return false;
  const engine::Document* document = engine_.document(tabs_.views()[index].id);
  return document && document->changed();
}

std::optional<std::size_t> App::first_unsaved_doc() const {
  for (std::size_t tab = 0; tab < tabs_.views().size(); ++tab) {
    if (unsaved(tab)) return tab;
  }
  return std::nullopt;
}

void App::close_document(std::size_t index) {
  if (index >= tabs_.views().size()) return;
  if (unsaved(index)) {
    close_prompt_ = CloseDocument{tabs_.views()[index].id};
    wake_->wake();
    return;
  }
  close_document_at(index);
}

void App::close_all() {
  for (std::size_t tab = tabs_.views().size(); tab-- > 0;) {
    if (!unsaved(tab)) close_document_at(tab);
  }
  if (first_unsaved_doc()) {
    close_prompt_ = CloseAll{};
    wake_->wake();
  }
}

bool App::request_quit() {
  // A quit that ended unconfirmed (a failed save) left its snapshot; a new
  // one records the documents open now.
  if (!quit_confirmed_ && !close_prompt_ && !save_request()) requests_.ask(ctx_, ForgetSession{});
  if (!quit_confirmed_ && first_unsaved_doc()) {
    close_prompt_ = Quit{};
    wake_->wake();
    return false;
  }
  confirm_quit();
  return true;
}

void App::confirm_quit() {
  forget_all_recovery_copies_if_saved();
  quit_confirmed_ = true;
  if (context_) context_->close();
}

void App::handle_close_request(CloseChoice choice) {
  if (!close_prompt_) return;
  const ClosePrompt prompt = *close_prompt_;
  close_prompt_.reset();
  if (std::holds_alternative<Quit>(prompt)) {
    if (choice == CloseChoice::Cancel) {
      requests_.ask(ctx_, ForgetSession{});
    } else {
      requests_.ask(ctx_, RememberSession{});
    }
  }
  std::optional<std::size_t> index;
  if (const auto* one = std::get_if<CloseDocument>(&prompt)) {
    for (std::size_t tab = 0; tab < tabs_.views().size(); ++tab) {
      if (tabs_.views()[tab].id == one->doc) index = tab;
    }
  } else {
    index = first_unsaved_doc();
    if (!index && std::holds_alternative<Quit>(prompt)) confirm_quit();
  }
  if (!index || choice == CloseChoice::Cancel) return;
  if (choice == CloseChoice::Save) {
    // A failed save keeps the tab and ends the closing; a document without
    // a file goes on closing once the file is chosen and written.
    if (!save_document_then(*index, false, prompt)) return;
  }
  continue_close(*index, prompt);
}

void App::continue_close(std::size_t index, ClosePrompt prompt) {
  close_document_at(index);
  if (std::holds_alternative<CloseDocument>(prompt) || close_prompt_) return;
  if (first_unsaved_doc()) {
    close_prompt_ = prompt;
  } else if (std::holds_alternative<Quit>(prompt)) {
    confirm_quit();
  }
}

bool App::answer_prompt_keys() {
  const ImGuiIO& io = ImGui::GetIO();
  PromptKeys keys;
  keys.enter = pressed(shell::Key::Enter);
  keys.escape = pressed(shell::Key::Escape);
  keys.command = io.KeyCtrl;
  keys.alt = io.KeyAlt;
  keys.d = pressed(shell::Key::D);
  keys.n = pressed(shell::Key::N);
  const std::optional<CloseChoice> choice = prompt_key_choice(keys);
  if (choice) handle_close_request(*choice);
  return choice.has_value();
}

void App::draw_save_prompt() {
  if (!close_prompt_) return;
  std::optional<std::size_t> index;
  if (const auto* one = std::get_if<CloseDocument>(&*close_prompt_)) {
    for (std::size_t tab = 0; tab < tabs_.views().size(); ++tab) {
      if (tabs_.views()[tab].id == one->doc) index = tab;
    }
  } else {
    index = first_unsaved_doc();
  }
  const engine::Document* document = index ? engine_.document(tabs_.views()[*index].id) : nullptr;
  if (!document) {
    // The document went while the prompt was up: nothing is left to save.
    handle_close_request(CloseChoice::DontSave);
    return;
  }
  const std::string name = document->name();
  const std::string shown = prompt_short_name(name);
  ImGui::OpenPopup("save_prompt");
  if (!ImGui::BeginPopupModal("save_prompt", nullptr,
                              ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar)) {
    return;
  }
  widgets_.label(i18n::fill(i18n::tr("Save changes to \u201c{name}\u201d before closing?"), {{"name", shown}}));
  if (shown != name && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", name.c_str());
  widgets_.label(i18n::tr("Your changes will be lost if you don't save them."));
  ImGui::Dummy(ImVec2(0, ui_scale::px(14)));
  std::optional<CloseChoice> choice;
  // Read from the right: Save, Cancel, a gap, Don't save.
  if (widgets_.button(i18n::tr("Don't save"))) choice = CloseChoice::DontSave;
  ImGui::SameLine(0, ui_scale::px(24));
  if (widgets_.button(i18n::tr("Cancel"))) choice = CloseChoice::Cancel;
  ImGui::SameLine();
  if (widgets_.button(i18n::tr("Save"))) choice = CloseChoice::Save;
  ImGui::EndPopup();
  if (choice) handle_close_request(*choice);
}

}  // namespace vl::desktop
