#include "password_prompt.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <utility>

#include "desktop/core/ctx.hpp"
#include "desktop/i18n.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop {

void PasswordPrompt::attach(CommandTable&, Requests& requests) {
  requests.answer<AskPassword>([this](Ctx&, AskPassword asked) {
    asked_ = std::move(asked);
    typed_.clear();
  });
  requests.answer<DropPasswordPrompt>([this](Ctx&, DropPasswordPrompt) { asked_.reset(); });
}

void PasswordPrompt::state(nlohmann::json& out, const Ctx&) const { out["password_prompt"] = asked_.has_value(); }

void PasswordPrompt::answer(Ctx& ctx, std::optional<std::string> password) {
  if (!asked_) return;
  const AskPassword asked = std::move(*std::exchange(asked_, std::nullopt));
  if (asked.answered) asked.answered(ctx, std::move(password));
}

void PasswordPrompt::draw(Ctx& ctx) {
  if (!asked_) return;
  Widgets& widgets = ctx.widgets();
  ImGui::OpenPopup("Password");
  if (!ImGui::BeginPopupModal("Password", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  widgets.label(i18n::fill(i18n::tr("{name} is protected. Enter its password to open it."), {{"name", asked_->name}}));
  if (asked_->error) widgets.label(*asked_->error);
  widgets.text_input("Password##field", typed_, true);
  std::optional<std::optional<std::string>> chosen;
  if (widgets.button(i18n::tr("OK"))) chosen = std::optional<std::string>(typed_);
  ImGui::SameLine();
  if (widgets.button(i18n::tr("Cancel"))) chosen = std::optional<std::string>();
  ImGui::EndPopup();
  if (!chosen) return;
  // The field lets go of what was typed, so a retry starts empty also when
  // OK was pressed without the field losing the keyboard.
  ImGui::ClearActiveID();
  answer(ctx, *chosen);
}

}  // namespace vl::desktop
