/*
 * Draws the parts small dialogs share, and a modal window for typing a path. Callers draw them
 * anew in each frame and act on that frame's answer; choose_path() builds on dialog_footer() and
 * adds Escape and closing.
 */
#include "path_choice.hpp"

#include <imgui.h>

#include "desktop/core/dialog_host.hpp"
#include "desktop/i18n.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop {

void dialog_heading(Widgets& widgets, std::string_view english) {
  {
    // The inner block ends the heading font before the space is laid out.
    const theme::FontScope title(theme::semibold(18));
    widgets.label(i18n::tr(english));
  }
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
}

std::vector<std::string> translated(std::initializer_list<std::string_view> english) {
  std::vector<std::string> items;
  for (const std::string_view text : english) items.emplace_back(i18n::tr(text));
  return items;
}

DialogAnswer dialog_footer(Widgets& widgets, std::string_view confirm, bool confirm_enabled) {
  ImGui::Dummy(ImVec2(0, ui_scale::px(12)));
  DialogAnswer answer = DialogAnswer::None;
  // At the dialog's right edge, as every dialog closes.
  const Widgets::ClosingButtons pressed = widgets.closing_buttons(
      i18n::tr(confirm), ImGui::GetWindowContentRegionMax().x, widgets.palette(), confirm_enabled);
  if (pressed.cancel) answer = DialogAnswer::Cancel;
  if (pressed.primary) answer = DialogAnswer::Confirm;
  return answer;
}

DialogAnswer choose_path(Widgets& widgets, const PathChoice& choice, std::string& typed,
                         const std::function<void()>& body) {
  // Asked for in every call, so callers need no separate step to open the window.
  ImGui::OpenPopup(choice.id);
  if (!ImGui::BeginPopupModal(choice.id, nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar)) {
    return DialogAnswer::None;
  }
  {
    const theme::FontScope title(theme::semibold(18));
    widgets.label(choice.title);
  }
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  if (body) body();
  ImGui::SetNextItemWidth(ui_scale::px(choice.width));
  widgets.text_input(i18n::tr(choice.field), typed, false, choice.hint);
  // An empty path can't be confirmed, whatever the caller finds acceptable.
  DialogAnswer answer = dialog_footer(widgets, choice.confirm, choice.acceptable && !typed.empty());
  // Escape is consulted only when no button answered.
  if (answer == DialogAnswer::None && escape_closes_window()) answer = DialogAnswer::Cancel;
  // Has to come before EndPopup, while this popup is still the current one.
  if (answer != DialogAnswer::None) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
  return answer;
}

}  // namespace vl::desktop
