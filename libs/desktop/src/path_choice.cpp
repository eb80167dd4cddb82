/*
 * Builds a modal path prompt from a title, an optional body, a text field and a Cancel and Confirm
 * footer, and reports each frame how it was answered. The typed text lives with the caller and
 * survives between frames.
 */
#include "path_choice.hpp"

#include <imgui.h>

#include "desktop/i18n.hpp"
#include "shell/key.hpp"

namespace vl::desktop {

// Escape is checked last, so it wins over a button pressed in the same frame.
Answer dialog_footer(Widgets& widgets, std::string_view confirm, bool confirm_enabled) {
  ImGui::Dummy(ImVec2(0, 12));
  Answer answer = Answer::None;
  if (widgets.button(i18n::tr("Cancel"))) answer = Answer::Cancel;
  ImGui::SameLine();
  if (widgets.button(i18n::tr(confirm), confirm_enabled)) answer = Answer::Confirm;
  if (ImGui::IsKeyPressed(static_cast<int>(shell::Key::Escape))) answer = Answer::Cancel;
  return answer;
}

Answer choose_path(Widgets& widgets, const PathChoice& choice, std::string& typed, const std::function<void()>& body) {
  // Asked for in each call, which keeps the popup open; a caller that goes on calling after an
  // answer opens it again.
  ImGui::OpenPopup(choice.id);
  if (!ImGui::BeginPopupModal(choice.id, nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar)) {
    return Answer::None;
  }
  widgets.label(choice.title);
  ImGui::Dummy(ImVec2(0, 8));
  if (body) body();
  ImGui::SetNextItemWidth(choice.width);
  widgets.text_input(i18n::tr(choice.field), typed, false, choice.hint);
  // Confirming needs both the caller's consent and some text; an empty path cannot be confirmed
  // with the button.
  const Answer answer = dialog_footer(widgets, choice.confirm, choice.acceptable && !typed.empty());
  if (answer != Answer::None) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
  return answer;
}

}  // namespace vl::desktop
