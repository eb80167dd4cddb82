/*
 * Asks for a document's password in a modal popup and passes the result to the callback that came
 * with the request. AskPassword sets asked_ and resets the field, draw shows the popup while
 * asked_ is set, and answer clears it before calling back. The callback gets the typed text, or no
 * value when the user cancels. A retry is simply another AskPassword, which may carry an error
 * text to show below the field.
 */
#include "password_prompt.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <utility>

#include "desktop/core/ctx.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/prompts.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "shared/prompt_heading.hpp"
#include "shell/key.hpp"

namespace vl::desktop {
namespace {

constexpr float kContentWidth = 400;
constexpr ImU32 kErrorText = IM_COL32(209, 59, 59, 255);

}  // namespace

void PasswordPrompt::attach(CommandTable&, Requests& requests) {
  requests.answer<AskPassword>([this](Ctx&, AskPassword asked) {
    // Replaces a question still waiting without calling its callback.
    asked_ = std::move(asked);
    typed_.clear();
    take_focus_ = true;
  });
  // Withdraws the question silently: unlike cancelling, this does not run the callback.
  requests.answer<DropPasswordPrompt>([this](Ctx&, DropPasswordPrompt) { asked_.reset(); });
  requests.answer<ReadPasswordPrompt>([this](Ctx& ctx, ReadPasswordPrompt asked) { asked.read(waiting(ctx)); });
}

void PasswordPrompt::state(nlohmann::json& out, const Ctx&) const { out["password_prompt"] = asked_.has_value(); }

void PasswordPrompt::answer(Ctx& ctx, std::optional<std::string> password) {
  if (!asked_) return;
  // Emptied before the callback runs, so that a new AskPassword made from inside it is kept and
  // not wiped afterwards.
  const AskPassword asked = std::move(*std::exchange(asked_, std::nullopt));
  if (asked.answered) asked.answered(ctx, std::move(password));
}

void PasswordPrompt::draw(Ctx& ctx) {
  if (!asked_) return;
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  // Requested on every draw while a question waits, so nothing else has to open the popup.
  ImGui::OpenPopup("password");
  if (!ImGui::BeginPopupModal("password", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar)) {
    return;
  }
  const float left = ImGui::GetCursorPosX();
  const float width = ui_scale::px(kContentWidth);
  ImGui::Dummy(ImVec2(width, 0));
  prompt_heading(widgets, "lock", i18n::tr("Password required"), theme::semibold(17), palette);
  ImGui::Dummy(ImVec2(0, ui_scale::px(6)));
  ImGui::PushTextWrapPos(left + width);
  widgets.label(
      i18n::fill(i18n::tr("\u201c{name}\u201d is protected. Enter a password to open it."), {{"name", asked_->name}}));
  ImGui::PopTextWrapPos();
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  // A framed field, so that it shows on the dialog's own fill; it takes
  // the keyboard when the prompt opens and again after a wrong password.
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, std::max(1.0f, ui_scale::px(1)));
  ImGui::PushStyleColor(ImGuiCol_Border, theme::packed(palette.border));
  ImGui::PushStyleColor(ImGuiCol_FrameBg, theme::packed(palette.canvas_background));
  // The focus request is used up by the frame that makes it; repeated each frame, it would keep
  // pulling the keyboard back from the buttons.
  const TextFieldKeys keys = widgets.text_input("##password", typed_, true, i18n::tr("Password"),
                                                {.width = width, .take_focus = std::exchange(take_focus_, false)});
  // Both colours and the border size are popped before the error text, so they apply to the field
  // alone.
  ImGui::PopStyleColor(2);
  ImGui::PopStyleVar();
  if (asked_->error) {
    ImGui::Dummy(ImVec2(0, ui_scale::px(4)));
    ImGui::PushStyleColor(ImGuiCol_Text, kErrorText);
    widgets.label(i18n::tr(*asked_->error));
    ImGui::PopStyleColor();
  }
  ImGui::Dummy(ImVec2(0, ui_scale::px(12)));
  const Widgets::ClosingButtons pressed = widgets.closing_buttons(i18n::tr("Open"), left + width, palette);
  ImGui::EndPopup();
  // The outer optional tells whether anything was decided in this frame, the inner one whether it
  // was a password. Opening with an empty field therefore passes an empty string, which differs
  // from cancelling.
  std::optional<std::optional<std::string>> chosen;
  if (pressed.primary || keys.entered) chosen = std::optional<std::string>(typed_);
  // The Cancel button overrides Enter pressed in the same frame, while Escape counts only if
  // nothing else was chosen.
  if (pressed.cancel || (!chosen && ImGui::IsKeyPressed(static_cast<int>(shell::Key::Escape)))) {
    chosen = std::optional<std::string>();
  }
  if (!chosen) return;
  // The field lets go of what was typed, so a retry starts empty also when
  // Open was pressed without the field losing the keyboard.
  ImGui::ClearActiveID();
  answer(ctx, *chosen);
}

}  // namespace vl::desktop
