/*
 * Shows a popup that takes one password and hands it to the requester's attempt callback. An
 * OpenCombineUnlock request fills asked_, which doubles as the open flag: draw() does nothing
 * without it. On each frame draw() edits typed_ and passes Enter or the Unlock button on to
 * submit(). Success, cancel, Escape and a click outside all end in close(), which resets the
 * prompt's state and tells the requester it is no longer showing.
 */
#include "combine_unlock_prompt.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <utility>

#include "desktop/core/ctx.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/combine_checks.hpp"
#include "desktop/requests/combine_unlock.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "shared/prompt_heading.hpp"
#include "shell/key.hpp"

namespace vl::desktop {
namespace {

// Sizes before scaling by ui_scale::px.
constexpr float kBodyWidth = 340;
constexpr float kFieldWidth = 290;
constexpr float kMargin = 14;

}  // namespace

void CombineUnlockPrompt::attach(CommandTable&, Requests& requests) {
  requests.answer<OpenCombineUnlock>([this](Ctx&, OpenCombineUnlock asked) {
    // Ends an earlier prompt first, so its requester hears false before the new one hears true. It
    // must also precede the lines below, because it clears asked_ and take_focus_.
    close();
    asked_ = std::move(asked);
    if (asked_->showing) asked_->showing(true);
    take_focus_ = true;
  });
}

// Whether it is open and what it says; never what was typed.
void CombineUnlockPrompt::state(nlohmann::json& out, const Ctx&) const {
  if (!asked_) {
    out["combine_unlock"] = nullptr;
    return;
  }
  out["combine_unlock"] = nlohmann::json{{"title", asked_->title},
                                         {"typed", !typed_.empty()},
                                         {"error", error_ ? nlohmann::json(*error_) : nlohmann::json(nullptr)}};
}

bool CombineUnlockPrompt::waiting(const Ctx&) const { return asked_.has_value(); }

void CombineUnlockPrompt::close() {
  // The typed password goes with the prompt, its buffer wiped first.
  std::fill(typed_.begin(), typed_.end(), '\0');
  typed_.clear();
  // The callback lives inside asked_, so it has to be called before the reset.
  if (asked_ && asked_->showing) asked_->showing(false);
  asked_.reset();
  error_.reset();
  // Clearing popup_opened_ lets the next request open the ImGui popup again.
  reveal_ = take_focus_ = popup_opened_ = false;
}

void CombineUnlockPrompt::submit(Ctx& ctx) {
  if (!asked_ || typed_.empty()) return;
  // A request without an attempt callback is treated like a wrong password.
  if (asked_->attempt && asked_->attempt(ctx, typed_)) return close();
  error_ = std::string(i18n::tr("Wrong password"));
  // The typed text is kept after a failure so it can be corrected, and the field takes the focus
  // again on the next frame.
  take_focus_ = true;
}

void CombineUnlockPrompt::draw(Ctx& ctx) {
  if (!asked_) return;
  if (asked_->open && !asked_->open(ctx)) return close();
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  // OpenPopup runs once per request. Calling it on every frame would reopen the popup right after
  // a click outside had closed it.
  if (!popup_opened_) {
    ImGui::OpenPopup("combine-unlock");
    popup_opened_ = true;
  }
  ImGui::SetNextWindowPos(ImVec2(asked_->position[0], asked_->position[1]), ImGuiCond_Always);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(ui_scale::px(kMargin), ui_scale::px(kMargin)));
  const bool shown = ImGui::BeginPopup("combine-unlock", ImGuiWindowFlags_AlwaysAutoResize);
  // The padding matters only when the popup begins. Popping it here keeps it off the content and
  // balances the stack before the early return.
  ImGui::PopStyleVar();
  // A click outside closed it.
  if (!shown) return close();
  const float left = ImGui::GetCursorPosX();
  const float width = ui_scale::px(kBodyWidth);
  ImGui::Dummy(ImVec2(width, 0));
  prompt_heading(widgets, "lock", asked_->title, theme::semibold(14), palette);
  ImGui::Dummy(ImVec2(0, ui_scale::px(4)));
  ImGui::PushTextWrapPos(left + width);
  ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text_secondary));
  widgets.label(asked_->hint);
  ImGui::PopStyleColor();
  ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text_muted));
  if (asked_->several) widgets.label(i18n::tr("The same password is tried on each file."));
  ImGui::PopStyleColor();
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, std::max(1.0f, ui_scale::px(1)));
  ImGui::PushStyleColor(ImGuiCol_Border, theme::packed(palette.border));
  ImGui::PushStyleColor(ImGuiCol_FrameBg, theme::packed(palette.canvas_background));
  const std::string before = typed_;
  // std::exchange passes the focus request on for a single frame; left set, it would keep pulling
  // the focus back into the field.
  const TextFieldKeys keys = widgets.text_input("##combine-password", typed_, !reveal_, i18n::tr("Password"),
                                                {.width = ui_scale::px(kFieldWidth),
                                                 .take_focus = std::exchange(take_focus_, false),
                                                 .name = i18n::tr("Password"),
                                                 .max_chars = combine_ui::kMaxUnlockPassword});
  ImGui::PopStyleColor(2);
  ImGui::PopStyleVar();
  // The message was about the previous attempt, so it goes as soon as the text changes.
  if (typed_ != before) error_.reset();
  ImGui::SameLine();
  if (widgets.icon_button(reveal_ ? "eye-off" : "eye", reveal_ ? i18n::tr("Hide password") : i18n::tr("Show password"),
                          true, ui_scale::px(26))) {
    // The field is already drawn, so the text is shown or hidden from the next frame on.
    reveal_ = !reveal_;
  }
  if (error_) {
    ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(theme::kErrorRed));
    widgets.label(*error_);
    ImGui::PopStyleColor();
  }
  ImGui::Dummy(ImVec2(0, ui_scale::px(6)));
  ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text_muted));
  widgets.label(i18n::tr("The password is only used to read the file; it isn't saved."));
  ImGui::PopStyleColor();
  ImGui::PopTextWrapPos();
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  // Unlock is enabled only when something is typed. Enter in the field bypasses the button, which
  // is why submit() checks for empty text itself.
  const Widgets::ClosingButtons pressed =
      widgets.closing_buttons(i18n::tr("Unlock"), left + width, palette, !typed_.empty());
  // The field reports Escape through its keys; the direct key check also covers focus being
  // elsewhere.
  const bool escaped = keys.escaped || ImGui::IsKeyPressed(static_cast<int>(shell::Key::Escape));
  // Comes before the closing and submitting below, so BeginPopup is matched on either path.
  ImGui::EndPopup();
  if (pressed.cancel || escaped) {
    // Makes ImGui let go of the active item, so the password field does not stay active after the
    // prompt is gone.
    ImGui::ClearActiveID();
    return close();
  }
  // Reached only without a cancel, so cancelling wins when both happen in one frame.
  if (pressed.primary || keys.entered) submit(ctx);
}

}  // namespace vl::desktop
