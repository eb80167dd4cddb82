#include "desktop/core/dialog_host.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <utility>

#include "desktop/core/unit.hpp"
#include "desktop/ui_scale.hpp"
#include "shell/key.hpp"

namespace vl::desktop {
namespace {

constexpr float kMargin = 8;  // kept free around a dialog inside the window

}  // namespace

std::array<float, 2> dialog_content_room() {
  const ImGuiViewport& view = *ImGui::GetMainViewport();
  const ImVec2 padding = ImGui::GetStyle().WindowPadding;
  const float margin = ui_scale::px(kMargin);
  return {std::max(view.WorkSize.x - 2 * (margin + padding.x), 1.0f),
          std::max(view.WorkSize.y - 2 * (margin + padding.y), 1.0f)};
}

bool escape_closes_window() {
  if (!ImGui::IsKeyPressed(static_cast<int>(shell::Key::Escape))) return false;
  const ImGuiContext& toolkit = *ImGui::GetCurrentContext();
  const int level = toolkit.BeginPopupStack.Size;
  if (toolkit.OpenPopupStack.Size <= level) return true;
  ImGui::ClosePopupToLevel(level, true);
  return false;
}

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
  // The toolkit shows one modal at a level: a waiting prompt is that one,
  // and the dialog steps aside as it is until the prompt has its answer.
  if (prompt_waiting(ctx)) return;
  const DialogFrame frame = unit.frame();
  ImGui::OpenPopup(frame.popup_id);
  // The window's place among the open popups, to close it after it ended.
  const int level = ImGui::GetCurrentContext()->BeginPopupStack.Size;
  const ImGuiViewport& view = *ImGui::GetMainViewport();
  if (!placed_ || placed_->kind != current_->kind) placed_ = Placement{current_->kind};
  // A few frames: the window the dialogs share has the last one's size
  // until this one's content has been measured.
  if (placed_->centred_frames < 3) {
    ImGui::SetNextWindowPos(view.GetWorkCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ++placed_->centred_frames;
  }
  // Never larger than the window: a dialog wider than it at a large
  // interface size would otherwise run off its edge.
  const float margin = ui_scale::px(kMargin);
  const ImVec2 low(view.WorkPos.x + margin, view.WorkPos.y + margin);
  const ImVec2 high(view.WorkPos.x + view.WorkSize.x - margin, view.WorkPos.y + view.WorkSize.y - margin);
  ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0),
                                      ImVec2(std::max(high.x - low.x, 1.0f), std::max(high.y - low.y, 1.0f)));
  if (!ImGui::BeginPopupModal(frame.popup_id, nullptr,
                              ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar)) {
    return;
  }
  // A dialog that grew stays inside the window.
  const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  const ImVec2 inside(std::max(low.x, std::min(pos.x, high.x - size.x)),
                      std::max(low.y, std::min(pos.y, high.y - size.y)));
  if (inside.x != pos.x || inside.y != pos.y) ImGui::SetWindowPos(inside);
  Answer answer = unit.body(ctx);
  // Escape dismisses the dialog without applying anything, whatever its
  // body does with the key, once no drop-down is open over it.
  if (answer == Answer::Open && escape_closes_window()) answer = Answer::Cancelled;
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
