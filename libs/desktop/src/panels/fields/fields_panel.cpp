/*
 * Lists the active document's form fields under page headings and turns clicks into requests. body
 * regroups the fields on each call and draws them row by row; a row either records a tab-order
 * edit through its arrows or reports a click, which body turns into a navigation target. Edits,
 * commands and navigation are left in InspectorRequests for the caller, while the tab-order
 * commands registered in attach apply their edit directly. Whether the form is being edited, and
 * how many fields are picked, is asked of other units each time through Requests.
 */
#include "fields_panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/icons.hpp"
#include "desktop/requests/tools.hpp"
#include "desktop/settings.hpp"
#include "desktop/text_fit.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "engine/engine.hpp"
#include "field_groups.hpp"

namespace vl::desktop {
namespace {

namespace inspect = render::inspect;

float px(float points) { return ui_scale::px(points); }

constexpr float kRowHeight = 30;
constexpr float kNameAt = 32;
constexpr float kValueInset = 8;
constexpr float kArrowsWidth = 60;  // both tab-order arrows and their margin

std::string heading(const std::optional<std::size_t>& page, const inspect::OpenedDocument& view) {
  if (!page) return std::string(i18n::tr("Unplaced"));
  // The heading shows the page's own label, not its index. A field can name a page beyond the
  // document's list, and then gets "?" instead of an out-of-range read.
  const std::string label = *page < view.pages.size() ? view.pages[*page].label : "?";
  return i18n::fill(i18n::tr("Page {label}"), {{"label", label}});
}

// While the form is edited, a field on a page has two arrows at the row's
// right end that move it a place earlier or later in its page's tab order;
// whether one was clicked.
bool tab_order_arrows(Ctx& ctx, const inspect::FieldInfo& field, const std::array<float, 4>& rect,
                      InspectorRequests& requests) {
  // Centres are measured from the row's right edge. With a side of 22, the arrows cover 33 to 55
  // and 9 to 31 points from it, so both fit in the 60 that kArrowsWidth keeps free of text.
  const float side = px(22);
  const struct {
    float centre;
    const char* icon;
    const char* name;
    bool later;
  } arrows[] = {{44, "chevron-up", "Earlier in tab order", false}, {20, "chevron-down", "Later in tab order", true}};
  bool clicked = false;
  for (const auto& arrow : arrows) {
    ImGui::SetCursorScreenPos(ImVec2(rect[2] - px(arrow.centre) - side / 2, rect[1] + (rect[3] - rect[1] - side) / 2));
    if (!ctx.widgets().icon_button(arrow.icon, i18n::tr(arrow.name), true, side)) continue;
    // The move is only recorded here; the field list stays unchanged while its rows are still
    // being drawn.
    requests.edit = engine::MoveFieldInTabOrder{field.name, arrow.later};
    clicked = true;
  }
  return clicked;
}

// One field's row; whether it was clicked.
bool row(Ctx& ctx, const inspect::FieldInfo& field, std::size_t index, bool editing, InspectorRequests& requests) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const ImVec2 top = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  const float height = px(kRowHeight);
  const std::array<float, 4> rect{top.x, top.y, top.x + width, top.y + height};
  const std::string key = "field" + std::to_string(index);
  // Line breaks in a name would not fit a row of fixed height, so the row shows the one-line form;
  // the hover text uses the field's full name.
  const std::string name = one_line(field.name);
  const Widgets::Sense sense = widgets.sensing_area("##" + key, rect);
  const bool acted = widgets.owned_item(key, "ListItem", name, rect, false);
  if (sense.hovered) {
    list.AddRectFilled(ImVec2(rect[0], rect[1]), ImVec2(rect[2], rect[3]), theme::packed(palette.hover_fill), px(6));
  }
  const float icon_left = top.x + px(8), icon_top = top.y + px(7);
  icons::paint(list, {icon_left, icon_top, icon_left + px(16), icon_top + px(16)}, field_groups::kind_icon(field.kind),
               std::round(px(15)), theme::packed(palette.accent));
  const float line = px(18);
  // A field on no page has no page tab order to move in, so it gets no arrows and its text keeps
  // the full width.
  const bool arrows = editing && field.page;
  float name_right = rect[2] - px(arrows ? kArrowsWidth : kValueInset);
  if (field.value && !field.value->empty()) {
    const theme::Font font = theme::proportional(11.5f);
    const std::string value = field_groups::shown_value(one_line(*field.value));
    const float value_right = rect[2] - px(arrows ? kArrowsWidth : kValueInset);
    // The value may take at most half of the space right of the icon. In a row 300 wide at scale 1
    // without arrows, that space runs from 32 to 292, so the value gets up to 130 and the name
    // keeps at least 122 after the gap of 8.
    const float room = std::max(value_right - (top.x + px(kNameAt)), px(8)) / 2;
    const float shown = std::min(text_width(font, value) + px(2), room);
    name_right -= shown + px(8);
    ImGui::SetCursorScreenPos(ImVec2(value_right - shown, top.y + (height - line) / 2));
    widgets.fitted_label(value, {shown, line}, font, palette.text_muted);
  }
  const float name_left = top.x + px(kNameAt);
  ImGui::SetCursorScreenPos(ImVec2(name_left, top.y + (height - line) / 2));
  // Long names often share their start ("topmostSubform[0].Page1[0]."):
  // their ends tell the rows apart.
  const bool cut = widgets.fitted_label(name, {std::max(name_right - name_left, px(8)), line}, theme::proportional(13),
                                        palette.text, true);
  // After the label's own hover text, which this one replaces.
  if (sense.hovered) ImGui::SetTooltip("%s", field_groups::hover_text(field, cut).c_str());
  // The arrows have the same icons and names on each row, so the row's key scopes their IDs;
  // without it they would collide.
  ImGui::PushID(key.c_str());
  const bool arrow_clicked = arrows && tab_order_arrows(ctx, field, rect, requests);
  ImGui::PopID();
  // The labels and arrows were placed at absolute positions and moved the cursor. Going back to
  // the top and adding one item of the row's size makes the next row start exactly below.
  ImGui::SetCursorScreenPos(top);
  ImGui::Dummy(ImVec2(width, height));
  // The sensing area spans the whole row, arrows included, so a click on an arrow must not count
  // as a click on the row as well. A press that turned into a drag doesn't count either.
  return !arrow_clicked && (acted || (sense.released && !sense.moved));
}

// Every page in the chosen order, as the CLI's form_tab_order does.
void set_tab_order(Ctx& ctx, forms::TabOrder order) {
  DocView* view = ctx.tabs().active_view();
  const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
  // With no active view the document is null too, so this one test also covers the uses of view
  // below.
  if (!document) return;
  // The edit takes explicit page indexes: a document of three pages gives 0, 1, 2.
  std::vector<std::uint64_t> pages(document->view().pages.size());
  std::iota(pages.begin(), pages.end(), std::uint64_t{0});
  ctx.settings().docking.show(RightPanel::Fields);
  ctx.edits().apply(view->id, engine::SetTabOrder{std::move(pages), order});
}

// While the fields are edited: how to change the tab order and pick
// several, then how many are picked with their properties a click away.
void editing_rows(Ctx& ctx, InspectorRequests& requests) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const float width = ImGui::GetContentRegionAvail().x;
  for (const std::string_view hint :
       {"Tab order: move a field with its arrows.", "Shift- or Ctrl/Command-click to select several fields."}) {
    widgets.fitted_label(i18n::tr(hint), {width, ImGui::GetTextLineHeight()}, theme::proportional(11.5f),
                         palette.text_secondary);
  }
  std::size_t picked = 0;
  // The callback writes to a local variable, so the answer has to arrive before ask returns.
  // Without an answer the count stays 0 and the button is disabled.
  ctx.requests().ask(ctx, ReadFieldSelection{[&picked](std::size_t fields) { picked = fields; }});
  ImGui::Dummy(ImVec2(0, px(4)));
  widgets.field_label(i18n::fill(i18n::tr("{n} selected"), {{"n", std::to_string(picked)}}));
  ImGui::SameLine();
  if (widgets.button(i18n::tr("Properties\u2026"), picked > 0)) requests.command = "form.field.properties";
}

}  // namespace

void FieldsPanel::attach(CommandTable& commands, Requests& requests) {
  requests.expect<ReadFormMode>();
  requests.expect<ReadFieldSelection>();
  const std::pair<std::string_view, forms::TabOrder> orders[] = {
      {"form.tab_order.row", forms::TabOrder::Row},
      {"form.tab_order.column", forms::TabOrder::Column},
      {"form.tab_order.structure", forms::TabOrder::Structure},
  };
  for (const auto& entry : orders) {
    // The order is captured by value because the table is local to attach and is gone when the
    // command runs.
    commands.add(entry.first, {[order = entry.second](Ctx& ctx) { set_tab_order(ctx, order); }, nullptr});
  }
  commands.add("form.fields", {[](Ctx& ctx) { ctx.settings().docking.show(RightPanel::Fields); }, nullptr});
}

std::optional<std::size_t> FieldsPanel::count(const Ctx&, const TabFrame& frame) const {
  return frame.document.view().fields.size();
}

void FieldsPanel::body(Ctx& ctx, TabFrame& frame, InspectorRequests& requests) {
  const inspect::OpenedDocument& view = frame.document.view();
  if (view.fields.empty()) return empty_state(ctx, "text-cursor-input", "This document has no form fields.");
  bool editing = false;
  ctx.requests().ask(ctx, ReadFormMode{[&editing](bool on) { editing = on; }});
  if (editing) editing_rows(ctx, requests);
  for (const field_groups::Group& group : field_groups::by_page(view.fields)) {
    ImGui::Dummy(ImVec2(0, px(4)));
    ctx.widgets().fitted_label(heading(group.page, view), {ImGui::GetContentRegionAvail().x, px(20)},
                               theme::semibold(12.5f), ctx.palette().text_secondary);
    for (const std::size_t index : group.fields) {
      const inspect::FieldInfo& field = view.fields[index];
      // row comes first in the condition because calling it draws the row; the tests after it only
      // decide whether a click can navigate. A field without a page or rectangle, or on a page
      // outside the document, is listed but leads nowhere.
      if (!row(ctx, field, index, editing, requests) || !field.page || !field.rect || *field.page >= view.pages.size())
        continue;
      // To the widget's top-left corner, at the zoom the view has.
      requests.navigation = inspect::Destination{*field.page, inspect::view::Xyz{field.rect->x0, field.rect->y1, {}}};
    }
  }
}

}  // namespace vl::desktop
