#include "nav_rail.hpp"

#include <imgui.h>

#include <utility>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "command_table/tool_hub.hpp"
#include "desktop/canvas/canvas.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/inspector_tab.hpp"
#include "desktop/core/panel_host.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/page_input.hpp"
#include "desktop/models/workspace_modes.hpp"
#include "desktop/settings.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop {
namespace {

constexpr float kWidth = 48;
constexpr float kSideMargin = 6;
constexpr float kEndMargin = 8;
constexpr float kPanelButton = 34;
constexpr float kViewButton = 32;
constexpr float kPageButton = 30;
constexpr float kBadge = 3;
constexpr float kPageField = 34;

float px(float points) { return ui_scale::px(points); }

struct RailButton {
  RightPanel tab;
  std::string_view icon;
  std::string_view tooltip;
};
constexpr RailButton kButtons[] = {
    {RightPanel::Comments, "message-square-text", "Comments"},
    {RightPanel::Bookmarks, "bookmark", "Bookmarks"},
    {RightPanel::Pages, "files", "Page thumbnails"},
    {RightPanel::Fields, "text-cursor-input", "Form fields"},
    {RightPanel::Layers, "layers", "Layers"},
    {RightPanel::Attachments, "paperclip", "Attachments"},
    {RightPanel::Signatures, "signature", "Signatures"},
};

// Whether the document has something its panel would list.
bool badge(const engine::Document& document, RightPanel tab) {
  const render::inspect::OpenedDocument& view = document.view();
  switch (tab) {
    case RightPanel::Comments: return document.comment_count() > 0;
    case RightPanel::Bookmarks: return !view.outline.empty();
    case RightPanel::Fields: return !view.fields.empty();
    case RightPanel::Layers: return !view.layers.empty();
    case RightPanel::Attachments: return !view.attachments.empty();
    case RightPanel::Signatures: return document.is_signed();
    default: return false;
  }
}

const char* layout_icon(canvas::PageLayout layout) {
  switch (layout) {
    case canvas::PageLayout::TwoUp: return "columns-2";
    case canvas::PageLayout::Single: return "file-text";
    case canvas::PageLayout::Continuous: break;
  }
  return "arrow-up-down";
}

struct LayoutChoice {
  canvas::PageLayout layout;
  std::string_view command;
  std::string_view label;
};
constexpr LayoutChoice kLayouts[] = {
    {canvas::PageLayout::Continuous, "view.layout.continuous", "Continuous scrolling"},
    {canvas::PageLayout::TwoUp, "view.layout.two_up", "Two-page view"},
    {canvas::PageLayout::Single, "view.layout.single", "Single page"},
};

std::string_view layout_label(canvas::PageLayout layout) {
  for (const LayoutChoice& choice : kLayouts) {
    if (choice.layout == layout) return choice.label;
  }
  return kLayouts[0].label;
}

std::string shortcut_tip(std::string_view english, std::string_view key) {
  return i18n::fill(i18n::tr(english), {{"key", key}});
}

// Opens the panel of tab, or closes it when it is the one showing.
void toggle_panel(docking::DockState& docking, bool selected, RightPanel tab) {
  if (selected) {
    docking.right_panel.reset();
  } else {
    docking.show(tab);
  }
}

// The panel buttons from the top, as many as fit above bottom; when some do
// not (at the largest interface scales), the last place holds a button
// whose menu lists the rest (menu_height: its height when last drawn).
// Where they end.
float panel_buttons(Ctx& ctx, const engine::Document& document, float bottom, canvas::Rect area, float& menu_height) {
  const theme::Palette& palette = ctx.palette();
  docking::DockState& docking = ctx.settings().docking;
  // Not while it is collapsed for room: a click then brings it back.
  const bool panel_shows = ctx.panels().mode() == Mode::Read || ctx.panels().showed(docking::Panel::Inspector);
  const auto is_selected = [&](const RailButton& button) { return panel_shows && docking.right_panel == button.tab; };
  std::array<const RailButton*, std::size(kButtons)> registered{};
  std::size_t count = 0;
  for (const RailButton& button : kButtons) {
    if (has_tab(ctx.panels(), button.tab)) registered[count++] = &button;
  }
  const std::span<const RailButton* const> offered(registered.data(), count);
  const float size = px(kPanelButton);
  const float step = size + px(4);
  float y = area[1] + px(kEndMargin);
  const float room = bottom - y;
  const std::size_t places = room < size ? 0 : 1 + static_cast<std::size_t>((room - size) / step);
  const bool overflows = places < offered.size();
  const std::size_t shown = overflows ? std::max<std::size_t>(places, 1) - 1 : offered.size();
  const auto place = [&] { ImGui::SetCursorScreenPos(ImVec2(std::round((area[0] + area[2] - size) / 2), y)); };
  for (std::size_t i = 0; i < shown; ++i) {
    const RailButton& button = *offered[i];
    const bool selected = is_selected(button);
    place();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    if (ctx.widgets().tool_button(button.icon, i18n::tr(button.tooltip), selected, false, size, palette).primary) {
      toggle_panel(docking, selected, button.tab);
    }
    if (!selected && badge(document, button.tab)) {
      ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(at.x + size - px(8), at.y + px(8)), px(kBadge),
                                                  theme::packed(palette.accent));
    }
    y += step;
  }
  if (!overflows || places == 0) return y;
  const std::span<const RailButton* const> rest = offered.subspan(shown);
  const bool rest_selected =
      std::any_of(rest.begin(), rest.end(), [&](const RailButton* b) { return is_selected(*b); });
  place();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  toggle_popup(
      "rail-more-panels",
      ctx.widgets().tool_button("ellipsis", i18n::tr("More panels"), rest_selected, false, size, palette).primary);
  // Beside the rail, level with its button, or higher as far as it must
  // be to end inside the window.
  const float lowest = ImGui::GetIO().DisplaySize.y - menu_height;
  ImGui::SetNextWindowPos(ImVec2(area[2] + px(2), std::max(0.0f, std::min(at.y, lowest))));
  if (ImGui::BeginPopup("rail-more-panels")) {
    for (const RailButton* button : rest) {
      const bool selected = is_selected(*button);
      if (ctx.widgets().menu_row(i18n::tr(button->tooltip), selected, palette)) {
        toggle_panel(docking, selected, button->tab);
        ImGui::CloseCurrentPopup();
      }
    }
    // Known once the rows are laid out; the menu's first frame is not
    // shown, so it is never seen where it overran.
    menu_height = ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y + ImGui::GetStyle().WindowPadding.y;
    ImGui::EndPopup();
  }
  return y + step;
}

// The mode's tools from the hub's page, between the panel buttons and the
// view controls, as many as fit; each runs its command.
void tool_buttons(Ctx& ctx, std::string_view page, float top, float bottom, canvas::Rect area) {
  const command_table::ToolHubEntry* tool = command_table::find_tool(page);
  if (!tool) return;
  const float size = px(kPanelButton);
  const float inset = px(kSideMargin);
  ImGui::GetWindowDrawList()->AddLine(ImVec2(area[0] + inset, top + px(2)), ImVec2(area[2] - inset, top + px(2)),
                                      theme::packed(ctx.palette().outline));
  float y = top + px(kEndMargin);
  for (const command_table::ToolHubSection& section : tool->sections) {
    for (const command_table::ToolHubItem& item : section.items) {
      if (y + size > bottom) return;
      ImGui::SetCursorScreenPos(ImVec2(std::round((area[0] + area[2] - size) / 2), y));
      const bool enabled =
          item.status.kind == command_table::ToolStatus::Kind::Available && ctx.commands().enabled(ctx, item.command);
      // Square, as the panel buttons above them.
      if (ctx.widgets().icon_button(item.icon, i18n::tr(item.label), enabled, size, size)) {
        (void)ctx.commands().run(ctx, item.command);
      }
      y += size + px(4);
    }
  }
}

// The page and zoom controls, from the bottom up, as many as fit (at the
// largest interface scales the rail is shorter than all of them); where
// they end.
float view_controls(Ctx& ctx, DocView& view, std::span<const render::inspect::PageGeometry> page_list,
                    page_input::PageBox& box, canvas::Rect area) {
  const std::uint64_t pages = page_list.size();
  const theme::Palette& palette = ctx.palette();
  Widgets& widgets = ctx.widgets();
  canvas::ViewState& state = view.canvas;
  const float centre = (area[0] + area[2]) / 2;
  float y = area[3] - px(kEndMargin);
  const float spacing = px(2);
  const float top = area[1] + px(kEndMargin);
  bool full = false;
  // Each control placed above the one before it, while there is room.
  const auto place = [&](float width, float height) {
    if (full || y - height < top) {
      full = true;
      return false;
    }
    y -= height;
    ImGui::SetCursorScreenPos(ImVec2(std::round(centre - width / 2), y));
    y -= spacing;
    return true;
  };
  const auto button = [&](std::string_view icon, std::string_view tooltip, float size, bool enabled = true) {
    return place(size, size) && widgets.icon_button(icon, tooltip, enabled, size);
  };
  const float frame = ImGui::GetFrameHeight();
  const float view_size = std::max(px(kViewButton), frame);
  if (button("zoom-out", shortcut_tip("Zoom out ({key})", "Ctrl+\u2212"), view_size)) {
    canvas::step_zoom(view, false);
  }
  if (button("zoom-in", shortcut_tip("Zoom in ({key})", "Ctrl++"), view_size)) {
    canvas::step_zoom(view, true);
  }
  const std::string display =
      i18n::fill(i18n::tr("Page display: {layout}"), {{"layout", i18n::tr(layout_label(state.layout))}});
  toggle_popup("page-display", button(layout_icon(state.layout), display, view_size));
  if (ImGui::BeginPopup("page-display")) {
    for (const LayoutChoice& choice : kLayouts) {
      if (widgets.menu_row(i18n::tr(choice.label), state.layout == choice.layout, palette)) {
        (void)ctx.commands().run(ctx, choice.command);
        ImGui::CloseCurrentPopup();
      }
    }
    ImGui::EndPopup();
  }
  if (button("rotate-cw", shortcut_tip("Rotate view clockwise ({key})", "Ctrl+Shift++"), view_size)) {
    canvas::rotate_view(view, true);
  }
  if (button(state.fit == canvas::FitMode::Width ? "maximize" : "maximize-2", i18n::tr("Toggle fit page / fit width"),
             view_size)) {
    state.fit = state.fit == canvas::FitMode::Width ? canvas::FitMode::Page : canvas::FitMode::Width;
    state.scroll_request = canvas::ScrollRequest{state.current_page, 0};
  }
  const std::string zoom = std::to_string(static_cast<int>(std::lround(state.zoom * 100))) + "%";
  if (place(ImGui::CalcTextSize(zoom.c_str()).x, ImGui::GetTextLineHeight())) widgets.label(zoom);
  y -= px(6);
  const std::uint64_t page = state.current_page;
  const float page_size = std::max(px(kPageButton), frame);
  if (button("chevron-down", i18n::tr("Next page"), page_size, page + 1 < pages)) {
    canvas::go_to_page(view, page + 1, pages);
  }
  if (button("chevron-up", i18n::tr("Previous page"), page_size, page > 0)) {
    canvas::go_to_page(view, page - 1, pages);
  }
  const std::string count = std::to_string(pages);
  if (place(ImGui::CalcTextSize(count.c_str()).x, ImGui::GetTextLineHeight())) widgets.label(count);
  // The field shows the current page unless it is being typed in: text
  // that named no page gives way to the number once Enter is pressed.
  // As wide as the last page's number needs (five digits and more do not
  // fit the usual field), up to the rail's edges; the field's inner margin
  // gives way before any digit is cut.
  const float digits = ImGui::CalcTextSize(count.c_str()).x;
  const float room = area[2] - area[0] - 2 * px(1);
  const float margin = std::clamp((room - digits) / 2, px(1), ImGui::GetStyle().FramePadding.x);
  const float field =
      std::min(std::max(digits + 2 * margin, std::min(px(kPageField), area[2] - area[0] - 2 * px(kSideMargin))), room);
  if (!place(field, frame)) return y;
  // Followed before the field is drawn, so that a page turned by a key or
  // a button shows its number in the same frame as the page itself.
  if (!box.editing) page_input::follow_page(box, state.current_page);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(margin, ImGui::GetStyle().FramePadding.y));
  const TextFieldKeys keys = widgets.text_input("##page-input", box.text, false, {},
                                                {.width = field,
                                                 .take_focus = std::exchange(box.focus_asked, false),
                                                 .name = i18n::tr("Page number"),
                                                 .select_all = true});
  ImGui::PopStyleVar();
  if (ImGui::IsItemHovered()) {
    ImGui::SetTooltip(
        "%s",
        std::string(i18n::tr("Current page \u2014 type a page number or label (such as iv) and press Enter")).c_str());
  }
  if (keys.entered) {
    if (const std::optional<std::uint64_t> wanted = page_input::page_for_text(box.text, page_list)) {
      canvas::go_to_page(view, *wanted, pages);
    }
  }
  box.editing = ImGui::IsItemActive();
  if (!box.editing) page_input::follow_page(box, state.current_page);
  return y;
}

}  // namespace

void NavRail::attach(CommandTable& commands, Requests&) {
  commands.add("view.focus_page_input", {[this](Ctx& ctx) {
                                           if (const DocView* view = ctx.tabs().active_view())
                                             typed_.of(view->id).focus_asked = true;
                                         },
                                         nullptr});
}

float NavRail::thickness(const Ctx& ctx) const {
  const DocView* view = ctx.tabs().active_view();
  const bool shown = view && ctx.engine().document(view->id) && workspace_modes::shows_bars(ctx.panels().mode());
  return shown ? kWidth : 0;
}

void NavRail::draw(Ctx& ctx, canvas::Rect area) {
  DocView* view = ctx.tabs().active_view();
  const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
  if (!document) return;
  const theme::Palette& palette = ctx.palette();
  ImDrawList& list = *ImGui::GetWindowDrawList();
  list.AddRectFilled(ImVec2(area[0], area[1]), ImVec2(area[2], area[3]), theme::packed(palette.toolbar));
  list.AddLine(ImVec2(area[2] - 0.5f, area[1]), ImVec2(area[2] - 0.5f, area[3]), theme::packed(palette.outline));
  // The controls first, leaving one place at the top: the panel buttons
  // take what room they leave, and always at least the button of the menu
  // of those that do not fit.
  canvas::Rect below_first = area;
  below_first[1] += px(kPanelButton) + px(4);
  const float above_controls = view_controls(ctx, *view, document->view().pages, typed_.of(view->id), below_first);
  const float below_panels = panel_buttons(ctx, *document, above_controls, area, more_panels_height_);
  if (const std::optional<std::string_view> page = workspace_modes::tool_page(ctx.panels().mode())) {
    tool_buttons(ctx, *page, below_panels, above_controls, area);
  }
}

}  // namespace vl::desktop
