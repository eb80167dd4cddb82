#include "save_changes_prompt.hpp"

#include <imgui.h>

#include "desktop/core/ctx.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "save_prompt_rules.hpp"
#include "shell/key.hpp"

namespace vl::desktop {
namespace {

bool pressed(shell::Key key) { return ImGui::IsKeyPressed(static_cast<int>(key)); }

std::optional<CloseChoice> key_choice() {
  const ImGuiIO& io = ImGui::GetIO();
  PromptKeys keys;
  keys.enter = pressed(shell::Key::Enter);
  keys.escape = pressed(shell::Key::Escape);
  keys.command = io.KeyCtrl;
  keys.alt = io.KeyAlt;
  keys.d = pressed(shell::Key::D);
  keys.n = pressed(shell::Key::N);
  return prompt_key_choice(keys);
}

// The document asked about: the one tab's, else the first unsaved one.
const engine::Document* asked_about(const Ctx& ctx, const ClosePrompt& prompt) {
  for (const DocView& view : ctx.tabs().views()) {
    const engine::Document* document = ctx.engine().document(view.id);
    if (const auto* one = std::get_if<CloseDocument>(&prompt)) {
      if (view.id == one->doc) return document;
    } else if (document && document->changed()) {
      return document;
    }
  }
  return nullptr;
}

}  // namespace

void SaveChangesPrompt::attach(CommandTable&, Requests& requests) { requests.expect<AnswerClose>(); }

void SaveChangesPrompt::draw(Ctx& ctx) {
  const auto answer = [&ctx](CloseChoice choice) { ctx.requests().ask(ctx, AnswerClose{choice}); };
  // The prompt takes its own keys; the next question of a quit shows at once.
  if (const std::optional<CloseChoice> choice = key_choice()) answer(*choice);
  if (!question_->asking) return;
  const engine::Document* document = asked_about(ctx, *question_->asking);
  if (!document) {
    // The document went while the prompt was up: nothing is left to save.
    return answer(CloseChoice::DontSave);
  }
  Widgets& widgets = ctx.widgets();
  const std::string name = document->name();
  const std::string shown = prompt_short_name(name);
  ImGui::OpenPopup("save_prompt");
  if (!ImGui::BeginPopupModal("save_prompt", nullptr,
                              ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar)) {
    return;
  }
  widgets.label(i18n::fill(i18n::tr("Save changes to \u201c{name}\u201d before closing?"), {{"name", shown}}));
  if (shown != name && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", name.c_str());
  widgets.label(i18n::tr("Your changes will be lost if you don't save them."));
  ImGui::Dummy(ImVec2(0, ui_scale::px(14)));
  std::optional<CloseChoice> choice;
  // Read from the right: Save, Cancel, a gap, Don't save.
  if (widgets.button(i18n::tr("Don't save"))) choice = CloseChoice::DontSave;
  ImGui::SameLine(0, ui_scale::px(24));
  if (widgets.button(i18n::tr("Cancel"))) choice = CloseChoice::Cancel;
  ImGui::SameLine();
  if (widgets.button(i18n::tr("Save"))) choice = CloseChoice::Save;
  ImGui::EndPopup();
  if (choice) answer(*choice);
}

}  // namespace vl::desktop
