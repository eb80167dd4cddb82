/*
 * Shows a floating search box over the given area and runs the tool or command picked from its
 * ranked list. The view.palette command or the palette setting opens it; draw then ranks, lays out
 * and handles input each frame until close. A choice is only remembered while the window is built
 * and acted on once it has ended. The query outlives Escape and the toggle command, but is cleared
 * by a click outside or by a choice.
 */
#include "command_palette.hpp"

#include <imgui.h>

#include "command_table/commands.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/settings_table.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/command_search.hpp"
#include "desktop/requests/panels.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "shell/key.hpp"

namespace vl::desktop {
namespace {

constexpr float kWidth = 560;
constexpr float kRowHeight = 36;
constexpr float kBelowTop = 96;
constexpr float kRounding = 12;
constexpr float kMargin = 10;
// A font size handed to the theme, unlike the lengths above, which go through ui_scale.
constexpr float kQueryText = 15;

bool pressed(shell::Key key) { return ImGui::IsKeyPressed(static_cast<int>(key)); }

// The callbacks hold a reference to ctx, so the result must not outlive it. The document id is
// copied and is empty when no view is active.
search::Sources sources(const Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  const std::optional<engine::DocumentId> document = view ? std::optional(view->id) : std::nullopt;
  return {
      .label = [&ctx,
                document](const command_table::Command& c) { return command_table::label(c, ctx.engine(), document); },
      .available = [&ctx](const command_table::Command& c) { return ctx.commands().enabled(ctx, c.id); },
      .translate = [](std::string_view english) { return i18n::tr(english); },
      .shortcut = [](const command_table::Shortcut& s) { return commands::shortcut_label(s); },
      .words = i18n::current().is_rtl(),
  };
}

// A point exactly on the edge counts as inside.
bool outside(const std::array<float, 4>& rect, ImVec2 point) {
  return point.x < rect[0] || point.x > rect[2] || point.y < rect[1] || point.y > rect[3];
}

}  // namespace

void CommandPalette::attach(CommandTable& commands, Requests& requests) {
  requests.expect<ShowTool>();
  // The same command opens and closes; closing this way keeps the query for the next time.
  commands.add("view.palette", {[this](Ctx&) {
                                  if (open_) return close(true);
                                  open_ = true;
                                },
                                nullptr});
}

void CommandPalette::attach_settings(SettingTable& settings) {
  // Cuts the given text just as typed text is cut in draw, and opens the palette with it.
  settings.option(id(), "palette", {[this](Ctx&, std::string_view value) {
                    query_ = search::cut_query(std::string(value));
                    open_ = true;
                    return base::ok_status<std::string>();
                  }});
}

void CommandPalette::state(nlohmann::json& out, const Ctx&) const { out["palette_open"] = open_; }

void CommandPalette::close(bool keep_query) {
  open_ = false;
  // The rectangle belongs to one opening. If it stayed, a click in the first frame of the next
  // opening would be tested against the old place.
  rect_.reset();
  if (!keep_query) query_.clear();
}

void CommandPalette::draw(Ctx& ctx, canvas::Rect area) {
  if (!open_) return;
  if (pressed(shell::Key::Escape)) return close(true);
  // Ranked from the query as the last frame left it, so text typed in this frame changes the list
  // in the next one.
  const std::vector<search::Entry> entries = search::rank(search::query_of(query_), sources(ctx));
  // The window sizes itself to its content, so the test uses the rectangle of the frame before. In
  // the first frame there is none, and the click that opened the palette cannot close it.
  if (rect_ && ImGui::IsMouseClicked(ImGuiMouseButton_Left) && outside(*rect_, ImGui::GetIO().MousePos)) {
    return close(false);
  }
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const float width = ui_scale::px(kWidth);
  const float margin = ui_scale::px(kMargin);
  // The pivot of 0.5 centres the window on that x: an area from 0 to 1000 puts its middle at 500.
  ImGui::SetNextWindowPos(ImVec2((area[0] + area[2]) / 2, area[1] + ui_scale::px(kBelowTop)), ImGuiCond_Always,
                          ImVec2(0.5f, 0));
  // Equal least and greatest widths fix it at 560 + 2 * 10 = 580 points, while the height follows
  // the number of rows.
  ImGui::SetNextWindowSizeConstraints(ImVec2(width + 2 * margin, 0), ImVec2(width + 2 * margin, FLT_MAX));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, ui_scale::px(kRounding));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(margin, margin));
  // Raised like the menus and the other floating windows.
  ImGui::PushStyleColor(ImGuiCol_WindowBg, theme::packed(palette.raised_fill));
  ImGui::Begin("palette", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoMove);
  std::optional<std::size_t> chosen;
  {
    const theme::FontScope big(theme::proportional(kQueryText));
    const TextFieldKeys keys =
        widgets.text_input("##palette-query", query_, false, i18n::tr("Search tools and commands\xE2\x80\xA6"),
                           {.width = width, .frameless = true, .take_focus = true, .select_all = true});
    query_ = search::cut_query(query_);
    // Enter takes the best match, the first entry; a row clicked in the same frame replaces it
    // below.
    if ((keys.entered || pressed(shell::Key::Enter)) && !entries.empty()) chosen = 0;
  }
  ImGui::Separator();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const search::Entry& entry = entries[i];
    if (widgets.list_row(entry.label, entry.secondary, entry.available, ui_scale::px(kRowHeight), palette,
                         entry.icon)) {
      chosen = i;
    }
  }
  if (entries.empty()) {
    const theme::Colour& c = palette.text_secondary;
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(c[0], c[1], c[2], c[3]));
    widgets.label(i18n::tr("No matching tools"));
    ImGui::PopStyleColor();
  }
  ImGui::Dummy(ImVec2(width, ui_scale::px(2)));
  // Read before End, while this window is still the current one.
  const ImVec2 min = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  rect_ = std::array<float, 4>{min.x, min.y, min.x + size.x, min.y + size.y};
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(2);
  // Only here are the window and the pushed styles closed; returning from inside the list would
  // leave ImGui's stacks unbalanced.
  if (!chosen) return;
  const search::Entry entry = entries[*chosen];
  // Closes first, so that the palette is already shut when the tool or command is asked for.
  close(false);
  if (entry.tool) ctx.requests().ask(ctx, ShowTool{std::string(*entry.tool)});
  if (entry.command) ctx.commands().queue(ctx, std::string(*entry.command));
}

}  // namespace vl::desktop
