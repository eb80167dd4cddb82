/*
 * Draws the rows of whichever menu is open, anew each frame, and acts on the row that was clicked.
 * Rows backed by a command only queue its id through run, while the others change the view, the
 * docking state or the recent list at once, or ask a request. The first click ends the walk: the
 * section functions return true and their callers pass it up without drawing the rows below. Where
 * a submenu has been opened, the result is kept in a variable instead, because end_submenu must
 * still run before the function returns.
 */
#include "menu_entries.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <string>

#include "command_table/commands.hpp"
#include "desktop/canvas/canvas.hpp"
#include "desktop/canvas/view_menu.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/inspector_tab.hpp"
#include "desktop/core/panel_host.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/command_search.hpp"
#include "desktop/recent.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/settings.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop::menu {
namespace {

// The recent files the menu lists; the list itself may keep more.
constexpr std::size_t kRecentShown = 12;
constexpr float kHeadingText = 11.5f;

std::optional<engine::DocumentId> active_document(const Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  return view ? std::optional(view->id) : std::nullopt;
}

std::string shortcut_text(const std::optional<command_table::Shortcut>& shortcut) {
  return shortcut ? commands::shortcut_label(*shortcut) : std::string();
}

// A command chosen in the menu runs as the next frame begins, after the
// menu closed, through the same table as its shortcut.
bool run(Ctx& ctx, std::string_view id) {
  // The id is copied into a string of its own, since the queue holds it after this call has
  // returned.
  ctx.commands().queue(ctx, std::string(id));
  // True means that something was chosen, not that the command succeeded: it has not run yet.
  return true;
}

// The small font lasts until small goes out of scope at the end of the function; the colour has to
// be popped by hand, or it would tint the rows that follow.
void heading(Ctx& ctx, std::string_view english) {
  const theme::FontScope small(theme::proportional(kHeadingText));
  const theme::Colour& c = ctx.palette().text_secondary;
  ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(c[0], c[1], c[2], c[3]));
  ctx.widgets().label(i18n::tr(english));
  ImGui::PopStyleColor();
}

bool zoom_section(Ctx& ctx, DocView& view) {
  heading(ctx, "Zoom");
  for (const view_menu::ZoomEntry& entry : view_menu::zoom_entries()) {
    // An entry either names a command or carries its own keys and action. An id the table does not
    // know gives null here and is treated like an entry without a command.
    const command_table::Command* command = entry.command.empty() ? nullptr : command_table::find(entry.command);
    const std::string shortcut = shortcut_text(command ? command->shortcut : entry.keys);
    if (!ctx.widgets().menu_item(i18n::tr(entry.label), shortcut)) continue;
    if (command) return run(ctx, entry.command);
    // No command stands behind this row, so the view changes during this frame instead of at the
    // start of the next.
    view_menu::apply(view, entry.action);
    return true;
  }
  return false;
}

bool navigation_section(Ctx& ctx, DocView& view) {
  heading(ctx, "Page navigation");
  for (const view_menu::NavigationEntry& entry : view_menu::navigation_entries()) {
    const bool enabled = view_menu::navigation_enabled(view.canvas, entry.back);
    if (!ctx.widgets().menu_item(i18n::tr(entry.label), shortcut_text(entry.keys), enabled)) continue;
    const engine::Document* document = ctx.engine().document(view.id);
    // The page count is passed along with the step; a view whose document the engine no longer
    // finds counts as having 0 pages.
    canvas::history_step(view, entry.back, document ? document->view().pages.size() : 0);
    return true;
  }
  return false;
}

bool page_display_section(Ctx& ctx, const DocView& view) {
  heading(ctx, "Page display");
  for (const view_menu::DisplayEntry& entry : view_menu::page_display(view.canvas)) {
    if (ctx.widgets().menu_item(i18n::tr(entry.label), {}, entry.enabled, entry.checked))
      return run(ctx, entry.command);
  }
  return false;
}

bool theme_items(Ctx& ctx) {
  static constexpr std::array<std::pair<std::string_view, ThemePreference>, 3> kThemes = {{
      {"view.theme.system", ThemePreference::System},
      {"view.theme.light", ThemePreference::Light},
      {"view.theme.dark", ThemePreference::Dark},
  }};
  for (const auto& [id, value] : kThemes) {
    // The result of find is used directly, so each id in kThemes must be a row of the command
    // table.
    const std::string_view label = command_table::find(id)->label;
    // The tick follows the stored preference: with System chosen, that row is ticked whether the
    // window is light or dark.
    if (ctx.widgets().menu_item(i18n::tr(label), {}, true, ctx.settings().theme == value)) return run(ctx, id);
  }
  return false;
}

bool side_panels(Ctx& ctx) {
  // The tools panel first, checked while shown; a click hides it, or shows
  // it where it was closed or had given its room to the page.
  docking::DockState& docking = ctx.settings().docking;
  // Open in the settings is not enough for the tick. With tools_open true but the panel not
  // showed, tools is false, so a click leaves tools_open true and sets asked, which requests the
  // panel again instead of closing it.
  const bool tools = docking.tools_open && ctx.panels().showed(docking::Panel::Tools);
  if (ctx.widgets().menu_item(std::string(i18n::tr("Tools")) + "##side-panel", {}, true, tools)) {
    docking.tools_open = !tools;
    if (docking.tools_open) docking.asked = docking::Panel::Tools;
    return true;
  }
  ImGui::Separator();
  // Walks the enumerators by number, so the panels meant for this menu must lie between Comments
  // and Compare without gaps; one added between them is listed without a change here.
  for (auto value = static_cast<std::uint8_t>(RightPanel::Comments);
       value <= static_cast<std::uint8_t>(RightPanel::Compare); ++value) {
    const auto panel = static_cast<RightPanel>(value);
    if (!has_tab(ctx.panels(), panel)) continue;
    // The ids keep these apart from the menus of the same names.
    const std::string entry = std::string(i18n::tr(panel_title(panel))) + "##side-panel";
    // Unlike the Tools row, a click on the ticked panel shows it again and does not close it.
    if (ctx.widgets().menu_item(entry, {}, true, docking.right_panel == panel)) {
      docking.show(panel);
      return true;
    }
  }
  return false;
}

}  // namespace

bool command_items(Ctx& ctx, std::string_view name) {
  Widgets& widgets = ctx.widgets();
  const std::optional<engine::DocumentId> document = active_document(ctx);
  for (const command_table::Command* command : command_table::in_menu(name)) {
    // The table's label can depend on the active document, or on there being none, so it is worked
    // out for each frame and then translated by the command's id.
    const std::string label = i18n::tr_id(command->id, command_table::label(*command, ctx.engine(), document));
    if (command->id == "file.open_recent") {
      // This row is a submenu, so it is drawn by recent_files and never queued as a command
      // itself.
      if (recent_files(ctx, label)) return true;
      continue;
    }
    const bool enabled = ctx.commands().enabled(ctx, command->id);
    if (widgets.menu_item(label, shortcut_text(command->shortcut), enabled, false, command->icon)) {
      return run(ctx, command->id);
    }
  }
  return false;
}

bool recent_files(Ctx& ctx, std::string_view label) {
  Widgets& widgets = ctx.widgets();
  std::vector<RecentFile>& recent = ctx.settings().recent;
  // An empty list leaves a greyed row in place of a submenu, so the File menu keeps its shape.
  if (recent.empty()) {
    (void)widgets.menu_item(label, {}, false);
    return false;
  }
  if (!widgets.submenu(label)) return false;
  bool chosen = false;
  const std::size_t shown = std::min(recent.size(), kRecentShown);
  for (std::size_t i = 0; i < shown && !chosen; ++i) {
    // The index after ## is not displayed but keeps the ImGui ids apart when two files in
    // different folders share a name.
    if (widgets.menu_item(recent[i].name + "##recent-" + std::to_string(i), {})) {
      ctx.requests().ask(ctx, OpenFile{recent[i].path});
      chosen = true;
    } else if (ImGui::IsItemHovered()) {
      ImGui::SetTooltip("%s", recent[i].path.c_str());
    }
  }
  if (!chosen) {
    ImGui::Separator();
    if (widgets.submenu(i18n::tr("Remove from Recent"))) {
      for (std::size_t i = 0; i < shown && !chosen; ++i) {
        const std::string entry = i18n::fill(i18n::tr("Remove {name}"), {{"name", recent[i].name}});
        if (widgets.menu_item(entry + "##forget-" + std::to_string(i), {})) {
          // The path is copied because forget_recent is given the very list that owns the string.
          // Setting chosen then ends the loop, as shown was counted before the removal.
          forget_recent(recent, std::string(recent[i].path));
          chosen = true;
        }
      }
      widgets.end_submenu();
    }
    if (!chosen && widgets.menu_item(i18n::tr("Clear Recent Files"), {})) chosen = run(ctx, "file.clear_recent");
  }
  widgets.end_submenu();
  return chosen;
}

bool view_menu(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  if (DocView* view = ctx.tabs().active_view()) {
    // Returning early is fine at this level, since no submenu has been opened here yet.
    if (zoom_section(ctx, *view)) return true;
    ImGui::Separator();
    if (navigation_section(ctx, *view)) return true;
    ImGui::Separator();
    if (page_display_section(ctx, *view)) return true;
    ImGui::Separator();
  }
  if (command_items(ctx, "View")) return true;
  bool chosen = false;
  if (widgets.submenu(i18n::tr("Display theme"))) {
    // Kept rather than returned, so that end_submenu closes what submenu opened.
    chosen = theme_items(ctx);
    widgets.end_submenu();
  }
  if (!chosen && widgets.submenu(i18n::tr("Side panels"))) {
    chosen = side_panels(ctx);
    widgets.end_submenu();
  }
  return chosen;
}

}  // namespace vl::desktop::menu
