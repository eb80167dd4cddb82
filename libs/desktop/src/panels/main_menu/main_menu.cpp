#include "main_menu.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/panels.hpp"
#include "desktop/settings.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "menu_entries.hpp"
#include "shell/key.hpp"

namespace vl::desktop {
namespace {

constexpr std::array<std::string_view, 5> kMenus = {"File", "Edit", "Pages", "View", "Help"};
constexpr float kMenuWidth = 230;

std::string popup_of(std::string_view menu) { return "##menu-" + std::string(menu); }
constexpr const char* kCompactPopup = "##menu-all";

bool down(shell::Key key) { return ImGui::IsKeyDown(static_cast<int>(key)); }

}  // namespace

void MainMenu::attach(CommandTable& commands, Requests& requests) {
  requests.answer<ShowMainMenu>([this](Ctx& ctx, ShowMainMenu asked) { draw(ctx, asked.compact); });
  for (const auto& choice :
       {std::pair{"view.theme.system", ThemePreference::System}, std::pair{"view.theme.light", ThemePreference::Light},
        std::pair{"view.theme.dark", ThemePreference::Dark}}) {
    const ThemePreference theme = choice.second;
    commands.add(choice.first, {[theme](Ctx& ctx) { ctx.settings().theme = theme; }, nullptr});
  }
  // From the look in effect, whichever preference made it.
  commands.add(
      "view.theme",
      {[](Ctx& ctx) { ctx.settings().theme = ctx.palette().is_dark ? ThemePreference::Light : ThemePreference::Dark; },
       nullptr});
  requests.expect<OpenFile>();
}

// Alt pressed and let go with no other key between opens File, as menu
// bars do; Alt held with another key (Alt+Tab) does nothing here.
void MainMenu::alt_opens_file(bool compact) {
  const bool alt = down(shell::Key::LeftAlt) || down(shell::Key::RightAlt);
  const ImGuiIO& io = ImGui::GetIO();
  if (alt) {
    const bool only_alt = !io.KeyCtrl && !io.KeyShift && !io.KeySuper && !ImGui::IsAnyMouseDown();
    bool other = false;
    for (int key = 0; key < IM_ARRAYSIZE(io.KeysDown); ++key) {
      if (io.KeysDown[key] && key != static_cast<int>(shell::Key::LeftAlt) &&
          key != static_cast<int>(shell::Key::RightAlt))
        other = true;
    }
    const bool pressed_now = ImGui::IsKeyPressed(static_cast<int>(shell::Key::LeftAlt), false) ||
                             ImGui::IsKeyPressed(static_cast<int>(shell::Key::RightAlt), false);
    if (pressed_now) alt_alone_ = true;
    if (!only_alt || other) alt_alone_ = false;
    return;
  }
  if (std::exchange(alt_alone_, false) && !ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId)) {
    ImGui::OpenPopup(compact ? kCompactPopup : popup_of(kMenus.front()).c_str());
  }
}

void MainMenu::draw_compact(Ctx& ctx, bool modal) {
  if (ctx.widgets().icon_text_button("panel-left", i18n::tr("Menu"), ctx.palette(), !modal,
                                     ImGui::IsPopupOpen(kCompactPopup))) {
    ImGui::OpenPopup(kCompactPopup);
  }
  ImGui::SetNextWindowPos(ImVec2(ImGui::GetItemRectMin().x, ImGui::GetItemRectMax().y));
  if (!ImGui::BeginPopup(kCompactPopup)) return;
  for (const std::string_view menu : kMenus) {
    ImGui::SetNextWindowSizeConstraints(ImVec2(ui_scale::px(kMenuWidth), 0), ImVec2(FLT_MAX, FLT_MAX));
    if (!ctx.widgets().submenu(i18n::tr(menu))) continue;
    const bool chosen = menu == "View" ? menu::view_menu(ctx) : menu::command_items(ctx, menu);
    ctx.widgets().end_submenu();
    if (chosen) ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

void MainMenu::draw(Ctx& ctx, bool compact) {
  Widgets& widgets = ctx.widgets();
  const bool modal = ctx.dialogs().current().has_value() || ctx.dialogs().prompt_waiting(ctx) || ctx.pickers().open();
  // The menus' names are also the modes' ("Edit"): their own ID scope
  // keeps the two apart.
  ImGui::PushID("main-menu");
  if (!modal) alt_opens_file(compact);
  if (compact) {
    draw_compact(ctx, modal);
    ImGui::PopID();
    return;
  }
  std::optional<std::size_t> beside;
  for (std::size_t index = 0; index < kMenus.size(); ++index) {
    const std::string_view menu = kMenus[index];
    if (index > 0) ImGui::SameLine();
    const std::string popup = popup_of(menu);
    // A dialog, a prompt or a file choice keeps the menus shut: opening one
    // would close it.
    if (widgets.icon_text_button({}, i18n::tr(menu), ctx.palette(), !modal, ImGui::IsPopupOpen(popup.c_str()))) {
      ImGui::OpenPopup(popup.c_str());
    }
    // While another menu is open, pointing at this one's name opens it; a
    // pointer resting there leaves the menu the keys went to.
    const ImGuiIO& io = ImGui::GetIO();
    if (!modal && (io.MouseDelta.x != 0 || io.MouseDelta.y != 0) &&
        ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByPopup) && !ImGui::IsPopupOpen(popup.c_str())) {
      for (const std::string_view each : kMenus) {
        if (ImGui::IsPopupOpen(popup_of(each).c_str())) ImGui::OpenPopup(popup.c_str());
      }
    }
    ImGui::SetNextWindowPos(ImVec2(ImGui::GetItemRectMin().x, ImGui::GetItemRectMax().y));
    // A menu taller than the room below its name scrolls within the window.
    const float below = std::max(ImGui::GetIO().DisplaySize.y - ImGui::GetItemRectMax().y, ImGui::GetFrameHeight());
    ImGui::SetNextWindowSizeConstraints(ImVec2(ui_scale::px(kMenuWidth), 0), ImVec2(FLT_MAX, below));
    if (!ImGui::BeginPopup(popup.c_str())) continue;
    const bool chosen = menu == "View" ? menu::view_menu(ctx) : menu::command_items(ctx, menu);
    if (chosen) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    // Left and Right that open or close no submenu go to the menu beside.
    if (const int step = widgets.take_menu_step()) beside = (index + kMenus.size() + step) % kMenus.size();
  }
  if (beside) ImGui::OpenPopup(popup_of(kMenus[*beside]).c_str());
  ImGui::PopID();
}

}  // namespace vl::desktop
