// The tool hub's list and pages. The rows only note what was clicked; the
// command runs, the page changes and the panel closes once the panel is
// drawn.
#include "tools_hub.hpp"

#include <imgui.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/panel_host.hpp"
#include "desktop/core/quick_tool.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/settings_table.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/object_selection.hpp"
#include "desktop/models/redaction_marks.hpp"
#include "desktop/requests/panels.hpp"
#include "desktop/requests/tools.hpp"
#include "desktop/settings.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "engine/engine.hpp"
#include "hub_paint.hpp"
#include "hub_rows.hpp"

namespace vl::desktop {
namespace {

using command_table::ToolHubEntry;

float px(float points) { return ui_scale::px(points); }

// Inner margins of the panel: left, right, top, bottom.
constexpr float kLeft = 14, kRight = 10, kTop = 12, kBottom = 10;
constexpr std::string_view kFormMode = "form.prepare";

// What the panel's widgets asked for this frame.
struct Asked {
  hub_paint::HeaderPress header;
  bool toggle_list = false;
  std::optional<std::string> tool;
  std::optional<std::string> command;
};

void all_tools(Ctx& ctx, bool expanded, Asked& asked) {
  asked.header = hub_paint::header(ctx, "All tools", false);
  // The short and the full list scroll apart: "View less" at the end of
  // the full one shows the short one from its top.
  ImGui::BeginChild(expanded ? "all-tools" : "first-tools", ImVec2(0, 0));
  for (const ToolHubEntry& tool : tool_hub::listed(expanded)) {
    if (hub_paint::tool_row(ctx, tool)) asked.tool = std::string(tool.id);
  }
  ImGui::Dummy(ImVec2(0, px(4)));
  if (hub_paint::link(ctx, expanded ? "View less" : "View more")) asked.toggle_list = true;
  ImGui::EndChild();
}

// Preview and Edit fields: the form as people filling it in see it, or its
// fields outlined to be picked and changed (the form tool's own mode).
void form_mode_row(Ctx& ctx, Asked& asked) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  bool editing = false;
  ctx.requests().ask(ctx, ReadFormMode{[&editing](bool on) { editing = on; }});
  const bool enabled = ctx.commands().enabled(ctx, kFormMode);
  if (widgets.pill_button(i18n::tr("Preview"), !editing, palette, enabled) && editing) {
    asked.command = std::string(kFormMode);
  }
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
    ImGui::SetTooltip("%s", std::string(i18n::tr("Try the form as people filling it in will see it")).c_str());
  }
  ImGui::SameLine();
  if (widgets.pill_button(i18n::tr("Edit fields"), editing, palette, enabled) && !editing) {
    asked.command = std::string(kFormMode);
  }
  ImGui::Dummy(ImVec2(0, px(6)));
}

// While the edit tool picks page objects: how many are picked, and what to
// do next with them or to pick some.
void object_selection_hints(Ctx& ctx) {
  if (ctx.tools().current().tag != QuickToolTag::EditText) return;
  const DocView* view = ctx.tabs().active_view();
  const std::size_t picked = view ? objects_of(*view).objects.size() : 0;
  Widgets& widgets = ctx.widgets();
  if (picked > 0) {
    widgets.label(i18n::current().tr_plural(picked, "{n} object selected", "{n} objects selected"));
    widgets.label(i18n::tr("Drag the selection to move it. Esc clears the selection."));
  } else {
    widgets.label(i18n::tr("Shift-click to select several objects. Drag empty space to select an area."));
  }
  ImGui::Dummy(ImVec2(0, px(6)));
}

// Under the redaction page's commands: the document's marks, applied or
// cleared all at once.
void marks_row(Ctx& ctx, Asked& asked) {
  const DocView* view = ctx.tabs().active_view();
  const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
  const std::size_t marks = document ? redact_ui::marks_in(*document) : 0;
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  ImGui::Dummy(ImVec2(0, px(8)));
  if (marks > 0) {
    ctx.widgets().fitted_label(i18n::current().tr_plural(marks, "{n} mark", "{n} marks"),
                               {ImGui::GetContentRegionAvail().x, ImGui::GetTextLineHeight()}, ImGui::GetFontSize(),
                               palette.text_muted);
  }
  if (widgets.pill_button(i18n::tr("Redact all"), true, palette, marks > 0)) asked.command = "redact.apply";
  ImGui::SameLine();
  if (widgets.pill_button(i18n::tr("Clear all"), false, palette, marks > 0)) asked.command = "redact.clear";
}

void tool_page(Ctx& ctx, const ToolHubEntry& tool, Asked& asked) {
  asked.header = hub_paint::header(ctx, tool.title, true);
  // Only a page with a row that is not built yet says so.
  const auto planned = [](const command_table::ToolStatus& status) {
    return status.kind == command_table::ToolStatus::Kind::Planned;
  };
  const bool unbuilt_row = std::any_of(tool.sections.begin(), tool.sections.end(), [&planned](const auto& section) {
    return std::any_of(section.items.begin(), section.items.end(),
                       [&planned](const command_table::ToolHubItem& item) { return planned(item.status); });
  });
  if (planned(tool.status) || unbuilt_row) {
    hub_paint::note(ctx, "Some features are not available in this preview. Items marked Ready work today.");
  }
  // A tool with a panel of its own (measuring) shows it in place of its
  // commands, which the panel's controls cover.
  if (PanelUnit* own = ctx.panels().find(Slot::Tools, tool.id)) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 room = ImGui::GetContentRegionAvail();
    own->draw(ctx, {at.x, at.y, at.x + room.x, at.y + room.y});
    return;
  }
  if (tool.id == "form") form_mode_row(ctx, asked);
  if (tool.id == "edit") object_selection_hints(ctx);
  // Each page scrolls on its own; the redaction page keeps room for its
  // marks row below.
  const bool redact = tool.id == "redact";
  const float below = redact ? std::max(ImGui::GetContentRegionAvail().y - px(52), px(80)) : 0;
  ImGui::BeginChild(("tool-commands-" + std::string(tool.id)).c_str(), ImVec2(0, below));
  // The properties of what the tool edits on the page head its commands.
  if (PanelUnit* properties = ctx.panels().find(Slot::Tools, std::string(tool.id) + ".properties")) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 room = ImGui::GetContentRegionAvail();
    properties->draw(ctx, {at.x, at.y, at.x + room.x, at.y + room.y});
  }
  const theme::Palette& palette = ctx.palette();
  std::size_t index = 0;
  // The saved signature and initials have a section of their own there.
  const bool fill_sign = tool.id == "fill_sign";
  for (const command_table::ToolHubSection& section : tool.sections) {
    ctx.widgets().section_heading(section.name, palette);
    for (const command_table::ToolHubItem& item : section.items) {
      if (fill_sign && (item.command == "sign.fill.signature" || item.command == "sign.fill.initials")) continue;
      if (hub_paint::command_row(ctx, tool, item, index++)) asked.command = std::string(item.command);
    }
  }
  if (fill_sign) {
    ctx.widgets().section_heading("Sign yourself", palette);
    ctx.requests().ask(
        ctx, DrawSavedSignatures{[&asked](std::string_view command) { asked.command = std::string(command); }});
  }
  ImGui::EndChild();
  if (redact) marks_row(ctx, asked);
}

}  // namespace

void ToolsHub::attach(CommandTable&, Requests& requests) {
  requests.answer<ShowTool>([this](Ctx& ctx, ShowTool asked) {
    page_ = asked.tool.empty() ? std::nullopt : std::optional(std::move(asked.tool));
    ctx.settings().docking.tools_open = true;
    ctx.settings().docking.asked = docking::Panel::Tools;
  });
  requests.expect<ReadFormMode>();
  requests.expect<DrawSavedSignatures>();
}

void ToolsHub::attach_settings(SettingTable& settings) {
  settings.option(id(), "tool", {[](Ctx& ctx, std::string_view value) -> base::Status<std::string> {
                    if (!command_table::find_tool(value)) return base::err("unknown tool " + std::string(value));
                    ctx.requests().ask(ctx, ShowTool{std::string(value)});
                    return base::ok_status<std::string>();
                  }});
  settings.option(id(), "tools", {[this](Ctx&, std::string_view value) {
                    expanded_ = value != "collapsed";
                    return base::ok_status<std::string>();
                  }});
}

void ToolsHub::state(nlohmann::json& out, const Ctx& ctx) const {
  out["tools_expanded"] = expanded_;
  if (!ctx.settings().docking.tools_open) {
    out["left_panel"] = nullptr;
  } else if (page_ && command_table::find_tool(*page_)) {
    out["left_panel"] = "Tool(\"" + *page_ + "\")";
  } else {
    out["left_panel"] = "AllTools";
  }
}

void ToolsHub::draw(Ctx& ctx, canvas::Rect area) {
  const canvas::Rect inner{area[0] + px(kLeft), area[1] + px(kTop), area[2] - px(kRight), area[3] - px(kBottom)};
  if (inner[2] <= inner[0] || inner[3] <= inner[1]) return;
  const ToolHubEntry* tool = tool_hub::page_of(page_);
  Asked asked;
  ImGui::SetCursorScreenPos(ImVec2(inner[0], inner[1]));
  ImGui::BeginChild("tools-hub", ImVec2(inner[2] - inner[0], inner[3] - inner[1]), false,
                    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  if (tool) {
    tool_page(ctx, *tool, asked);
  } else {
    all_tools(ctx, expanded_, asked);
  }
  ImGui::EndChild();

  if (asked.header.close) ctx.settings().docking.tools_open = false;
  if (asked.header.back) {
    page_.reset();
    ctx.panels().set_mode(Mode::AllTools);
  }
  if (asked.tool) page_ = std::move(asked.tool);
  if (asked.toggle_list) expanded_ = !expanded_;
  if (asked.command) {
    if (auto ran = ctx.commands().run(ctx, *asked.command); !ran.ok()) ctx.notices().show(ran.error());
  }
}

}  // namespace vl::desktop
