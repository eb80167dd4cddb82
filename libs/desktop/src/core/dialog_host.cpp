#include "desktop/core/dialog_host.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <utility>

#include "desktop/core/unit.hpp"
#include "shell/key.hpp"

namespace vl::desktop {

bool DialogHost::add(DialogUnit& unit) { return units_.try_emplace(unit.kind(), &unit).second; }

bool DialogHost::prompt_waiting(const Ctx& ctx) const {
  for (const PromptUnit* prompt : prompts_) {
    if (prompt->waiting(ctx)) return true;
  }
  return false;
}

bool DialogHost::can_show(const Ctx& ctx, DialogKind kind) const {
  const auto found = units_.find(kind);
  return found != units_.end() && found->second->ready(ctx);
}

std::optional<Dialog> DialogHost::on_screen(const Ctx& ctx) const {
  return current_ && can_show(ctx, current_->kind) ? current_ : std::nullopt;
}

void DialogHost::open(Dialog dialog) {
  if (current_ && current_->kind != dialog.kind) replaced_.push_back(current_->kind);
  current_ = dialog;
}

void DialogHost::draw(Ctx& ctx) {
  for (const DialogKind kind : std::exchange(replaced_, {})) {
    const auto found = units_.find(kind);
    if (found != units_.end() && !(current_ && current_->kind == kind)) found->second->cancelled(ctx);
  }
  draw_prompts(ctx, PromptPlace::BeforeDialog);
  draw_dialog(ctx);
  draw_prompts(ctx, PromptPlace::AfterDialog);
}

void DialogHost::draw_prompts(Ctx& ctx, PromptPlace place) {
  for (PromptUnit* prompt : prompts_) {
    if (prompt->place() == place && prompt->waiting(ctx)) prompt->draw(ctx);
  }
}

void DialogHost::draw_dialog(Ctx& ctx) {
  if (!current_) return;
  const auto found = units_.find(current_->kind);
  // Left open, a kind nothing draws would hold the window's keys back.
  if (found == units_.end()) return close();
  DialogUnit& unit = *found->second;
  if (!unit.ready(ctx)) return close();
  if (!unit.shown(ctx)) return;
  const DialogFrame frame = unit.frame();
  ImGui::OpenPopup(frame.popup_id);
  // The window's place among the open popups, to close it after it ended.
  const int level = ImGui::GetCurrentContext()->BeginPopupStack.Size;
  if (!ImGui::BeginPopupModal(frame.popup_id, nullptr,
                              ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar)) {
    return;
  }
  Answer answer = unit.body(ctx);
  // Escape dismisses the dialog without applying anything, whatever its
  // body does with the key.
  if (answer == Answer::Open && ImGui::IsKeyPressed(static_cast<int>(shell::Key::Escape))) answer = Answer::Cancelled;
  ImGui::EndPopup();
  if (answer == Answer::Open) return;
  const DialogKind kind = current_->kind;
  close();
  if (answer == Answer::Confirmed) unit.confirmed(ctx);
  if (answer == Answer::Cancelled) unit.cancelled(ctx);
  // A refused change opens its dialog again, which then stays as it was.
  if (current_ && current_->kind == kind) return;
  if (level < ImGui::GetCurrentContext()->OpenPopupStack.Size) ImGui::ClosePopupToLevel(level, true);
}

}  // namespace vl::desktop
