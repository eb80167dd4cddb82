#include "desktop/core/dialog_host.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <utility>

#include "desktop/core/unit.hpp"
#include "desktop/ui_scale.hpp"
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
  const ImGuiViewport& view = *ImGui::GetMainViewport();
  const bool fresh = !placed_ || placed_->kind != current_->kind;
  const bool centred = fresh || placed_->recentre;
  if (centred) ImGui::SetNextWindowPos(view.GetWorkCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  // Never larger than the window: a dialog wider than it at a large
  // interface size would otherwise run off its edge.
  const float margin = ui_scale::px(8);
  ImGui::SetNextWindowSizeConstraints(
      ImVec2(0, 0), ImVec2(std::max(view.WorkSize.x - 2 * margin, 1.0f), std::max(view.WorkSize.y - 2 * margin, 1.0f)));
  if (!ImGui::BeginPopupModal(frame.popup_id, nullptr,
                              ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar)) {
    return;
  }
  const ImVec2 size = ImGui::GetWindowSize();
  if (fresh) placed_ = Placement{current_->kind, {size.x, size.y}};
  if (ImGui::GetCurrentContext()->MovingWindow == ImGui::GetCurrentWindow()) placed_->moved = true;
  placed_->recentre = !placed_->moved && (size.x != placed_->size[0] || size.y != placed_->size[1]);
  placed_->size = {size.x, size.y};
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
