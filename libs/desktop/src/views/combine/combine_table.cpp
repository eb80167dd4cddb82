// The combine view's list: a table of one row per entry (drag grip, file
// name, pages to take, size, modified, warnings) whose columns are sorted
// by a click on their heading, moved by dragging it and resized at their
// edge. The table only reports what was asked; the view applies it after
// drawing. Column widths go to the settings when the user resizes one.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "combine_unit.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/format_bytes.hpp"
#include "desktop/i18n.hpp"
#include "desktop/icons.hpp"
#include "desktop/models/combine_edits.hpp"
#include "desktop/palette.hpp"
#include "desktop/settings.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop {
namespace {

using combine_ui::SortKey;
using ui_scale::px;

constexpr float kGripWidth = 18, kHeaderHeight = 26, kRowHeight = 32, kPagesField = 88;
constexpr theme::Colour kAmber{230, 134, 25, 255};
constexpr const char* kHeadingPayload = "combine-heading";
constexpr const char* kRowPayload = "combine-row";

ImU32 packed(const theme::Colour& colour) { return theme::packed(colour); }

// Text in one colour at the cursor, cut with an ellipsis at `room`; the
// whole text is what automation reads.
void cell_text(Widgets& widgets, std::string_view text, float room, const theme::Colour& colour) {
  widgets.fitted_label(text, {std::max(room, 1.0f), ImGui::GetFrameHeight()}, theme::proportional(13), colour);
}

// Paints an icon at the cursor and moves past it.
void cell_icon(std::string_view name, float size, const theme::Colour& colour) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float side = ImGui::GetFrameHeight();
  icons::paint(*ImGui::GetWindowDrawList(), {at.x, at.y, at.x + px(size), at.y + side}, name, px(size), packed(colour));
  ImGui::Dummy(ImVec2(px(size), side));
  ImGui::SameLine(0, px(6));
}

std::string heading_label(SortKey key, const std::optional<combine_ui::ListSort>& sort) {
  std::string label(i18n::tr(combine_ui::column_title(key)));
  if (sort && sort->first == key) {
    label += ", ";
    label += i18n::tr(sort->second ? "sorted ascending" : "sorted descending");
  }
  return label;
}

// What a locked row's "Unlock…" asks for.
std::string unlock_hint(combine_ui::LockState lock) {
  return std::string(lock == combine_ui::LockState::Restricted
                         ? i18n::tr("Enter the permissions password to allow combining")
                         : i18n::tr("Enter the password that opens it"));
}

// Six dots of the row's grip, centred on the point.
void paint_grip(ImDrawList& list, ImVec2 centre, ImU32 colour) {
  for (const float dx : {-2.5f, 2.5f}) {
    for (const float dy : {-5.0f, 0.0f, 5.0f})
      list.AddCircleFilled(ImVec2(centre.x + px(dx), centre.y + px(dy)), px(1.4f), colour);
  }
}

// A heading dropped onto another: the dragged column goes before or after it.
struct ColumnMove {
  SortKey dragged;
  SortKey target;
  bool after = false;
};

// The title following the pointer while a heading is dragged, padded in a
// box of its own.
void paint_heading_drag(const std::string& title, const theme::Palette& palette) {
  const theme::Font font = theme::proportional(12.5f);
  const ImVec2 text = font.face ? font.face->CalcTextSizeA(font.size, 1e9f, 0, title.c_str()) : ImVec2(0, 0);
  const ImVec2 pointer = ImGui::GetMousePos();
  const ImVec2 box(pointer.x + px(10), pointer.y + px(8));
  ImDrawList& top = *ImGui::GetForegroundDrawList();
  top.AddRectFilled(box, ImVec2(box.x + text.x + px(16), box.y + text.y + px(8)), packed(palette.raised_fill), px(4));
  top.AddRect(box, ImVec2(box.x + text.x + px(16), box.y + text.y + px(8)), packed(palette.border), px(4));
  if (font.face)
    top.AddText(font.face, font.size, ImVec2(box.x + px(8), box.y + px(4)), packed(palette.text), title.c_str());
}

// The heading of `key` as a drop target of another heading: a line shows
// where the dragged column lands; the move once it is dropped.
std::optional<ColumnMove> heading_drop(SortKey key, ImVec2 at, float room, const theme::Palette& palette) {
  std::optional<ColumnMove> moved;
  if (!ImGui::BeginDragDropTarget()) return moved;
  const bool after = ImGui::GetMousePos().x > at.x + room / 2;
  if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(
          kHeadingPayload, ImGuiDragDropFlags_AcceptBeforeDelivery | ImGuiDragDropFlags_AcceptNoDrawDefaultRect)) {
    const SortKey dragged = *static_cast<const SortKey*>(payload->Data);
    if (dragged != key) {
      const float x = after ? at.x + room : at.x;
      ImGui::GetForegroundDrawList()->AddLine(ImVec2(x, at.y), ImVec2(x, at.y + px(kHeaderHeight)),
                                              packed(palette.accent), px(2.5f));
      if (payload->IsDelivery()) moved = ColumnMove{dragged, key, after};
    }
  }
  ImGui::EndDragDropTarget();
  return moved;
}

// The heading's context menu; true when "Reset columns" was chosen.
bool heading_menu(Widgets& widgets) {
  bool reset = false;
  if (ImGui::BeginPopupContextItem("combine-heading-menu")) {
    if (widgets.menu_item(i18n::tr("Reset columns"), {})) {
      reset = true;
      ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
  }
  return reset;
}

// The heading's title and, on the sorted column, its direction.
void paint_heading(const std::string& title, bool sorted, bool ascending, ImVec2 at, const theme::Palette& palette) {
  const theme::Font font = theme::proportional(12.5f);
  const float middle = at.y + px(kHeaderHeight) / 2;
  if (!font.face) return;
  const ImVec2 text = font.face->CalcTextSizeA(font.size, 1e9f, 0, title.c_str());
  ImDrawList& list = *ImGui::GetWindowDrawList();
  list.AddText(font.face, font.size, ImVec2(at.x, middle - text.y / 2), packed(palette.text_secondary), title.c_str());
  if (sorted) {
    const float left = at.x + text.x + px(14) - px(6);
    icons::paint(list, {left, middle - px(6), left + px(12), middle + px(6)}, ascending ? "chevron-up" : "chevron-down",
                 px(12), packed(palette.text_secondary));
  }
}

// What the heading row asked for: a sort, a column moved, the columns reset.
struct Headings {
  std::optional<SortKey> sort;
  std::optional<ColumnMove> moved;
  bool reset = false;
};

// The heading row: a click sorts, a drag onto another heading moves the
// column before or after it, the context menu resets the columns.
// `dragged` is kept across frames so that a drag's release is no click.
Headings draw_headings(Widgets& widgets, const theme::Palette& palette, const combine_ui::CombineColumns& columns,
                       const std::optional<combine_ui::ListSort>& sort, bool& dragged) {
  Headings asked;
  ImGui::TableNextRow(ImGuiTableRowFlags_Headers, px(kHeaderHeight));
  for (std::size_t column = 0; column < combine_ui::kColumnCount; ++column) {
    const SortKey key = columns.order[column];
    const bool sorted = sort && sort->first == key;
    ImGui::TableSetColumnIndex(static_cast<int>(column) + 1);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float room = ImGui::GetContentRegionAvail().x;
    const std::string title(i18n::tr(combine_ui::column_title(key)));
    const std::string key_name(combine_ui::column_key(key));
    const Widgets::PaintedPress press =
        widgets.painted_row("combine-heading-" + key_name, heading_label(key, sort),
                            i18n::tr("Click to sort, drag to move the column. Drag its edge to resize it."),
                            {std::max(room, 1.0f), px(kHeaderHeight)}, sorted);
    if (press.pressed && !dragged) asked.sort = key;
    if (ImGui::BeginDragDropSource(ImGuiDragDropFlags_SourceNoPreviewTooltip)) {
      dragged = true;
      ImGui::SetDragDropPayload(kHeadingPayload, &key, sizeof key);
      paint_heading_drag(title, palette);
      ImGui::EndDragDropSource();
    }
    if (std::optional<ColumnMove> moved = heading_drop(key, at, room, palette)) asked.moved = moved;
    if (heading_menu(widgets)) asked.reset = true;
    paint_heading(title, sorted, sorted && sort->second, at, palette);
  }
  if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) dragged = false;
  return asked;
}

// The name cell: the row's click target, read by automation as the row;
// true when it was clicked.
bool name_cell(Widgets& widgets, const theme::Palette& palette, const combine_ui::CombineItem& item, bool selected) {
  cell_icon("file-text", 16, palette.text_secondary);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const Widgets::PaintedPress press =
      widgets.painted_row("combine-name", item.name, {},
                          {std::max(ImGui::GetContentRegionAvail().x, 1.0f), ImGui::GetFrameHeight()}, selected);
  ImGui::SetCursorScreenPos(at);
  cell_text(widgets, item.name, ImGui::GetContentRegionAvail().x, palette.text);
  return press.pressed;
}

// What the pages cell's field did this frame.
struct PagesField {
  bool activated = false;  // it took the keyboard
  bool ended = false;      // it lost the keyboard
};

// The pages cell: the field of the pages to take, framed in red when they
// do not parse, and the count they make of the file's pages.
PagesField pages_cell(Widgets& widgets, const theme::Palette& palette, combine_ui::CombineState& list,
                      std::size_t index) {
  combine_ui::CombineItem& item = list.items[index];
  PagesField field;
  const auto chosen = item.selected_page_count();
  const bool known = item.page_count > 0 && !item.problem;
  const bool wrong = known && !chosen.ok();
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, wrong ? 1.5f : 1.0f);
  ImGui::PushStyleColor(ImGuiCol_Border, packed(wrong ? theme::kErrorRed : palette.border));
  if (!known) ImGui::BeginDisabled();
  std::string before = item.pages;
  field.ended = widgets
                    .text_input("##pages", item.pages, false, i18n::tr("All pages"),
                                {.width = px(kPagesField), .name = i18n::tr("Pages")})
                    .ended;
  field.activated = ImGui::IsItemActivated();
  // The text before the first change of a typing is what undo brings back.
  if (item.pages != before) combine_ui::page_text_typed(list, index, std::move(before));
  if (!known) ImGui::EndDisabled();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
    const std::string tip = !wrong
                                ? i18n::fill(i18n::tr("Pages of {name} to combine, e.g. 1-3, 6"), {{"name", item.name}})
                                : chosen.error();
    ImGui::SetTooltip("%s", tip.c_str());
  }
  ImGui::SameLine(0, px(8));
  std::string count = "\u2014";
  if (known) {
    count = chosen.ok() ? i18n::fill(i18n::tr("{k} of {n}"),
                                     {{"k", std::to_string(chosen.value())}, {"n", std::to_string(item.page_count)}})
                        : i18n::fill(i18n::tr("? of {n}"), {{"n", std::to_string(item.page_count)}});
  }
  const theme::Font small = theme::proportional(12);
  widgets.fitted_label(count, {std::max(ImGui::GetContentRegionAvail().x, 1.0f), ImGui::GetFrameHeight()}, small,
                       wrong ? theme::kErrorRed : palette.text_muted);
  return field;
}

// The modified cell: how long ago, the UTC time as its tip.
void modified_cell(Widgets& widgets, const theme::Palette& palette, const combine_ui::CombineItem& item, float room) {
  if (!item.modified) {
    cell_text(widgets, "\u2014", room, palette.text_muted);
    return;
  }
  const std::int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  cell_text(widgets, combine_ui::modified_text(*item.modified, now), room, palette.text_secondary);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", combine_ui::format_utc(*item.modified).c_str());
}

// The warnings cell: the first error or warning, all of them as its tip,
// and on a locked row an "Unlock…" link; where the link's prompt opens
// once it was clicked.
std::optional<std::array<float, 2>> warnings_cell(Widgets& widgets, const theme::Palette& palette,
                                                  const combine_ui::CombineItem& item, bool duplicate) {
  std::vector<std::string> errors, warnings;
  if (item.problem) errors.push_back(*item.problem);
  if (const auto chosen = item.selected_page_count(); !chosen.ok() && !item.problem) errors.push_back(chosen.error());
  warnings = item.notes;
  if (duplicate) warnings.emplace_back(i18n::tr("Added more than once"));
  const bool error = !errors.empty();
  if (!error && warnings.empty()) return std::nullopt;
  cell_icon(error ? "circle-x" : "triangle-alert", 15, error ? theme::kErrorRed : kAmber);
  const bool locked = item.lock != combine_ui::LockState::Open;
  const std::string unlock(i18n::tr("Unlock…"));
  const float link = locked ? ImGui::CalcTextSize(unlock.c_str()).x + px(8) : 0;
  cell_text(widgets, error ? errors.front() : warnings.front(), ImGui::GetContentRegionAvail().x - link,
            error ? theme::kErrorRed : palette.text);
  if (ImGui::IsItemHovered()) {
    std::string all;
    for (const auto* list : {&errors, &warnings}) {
      for (const std::string& line : *list) all += (all.empty() ? "" : "\n") + line;
    }
    ImGui::SetTooltip("%s", all.c_str());
  }
  if (!locked) return std::nullopt;
  // The link after the text; its prompt opens just under it.
  std::optional<std::array<float, 2>> prompt;
  ImGui::SameLine(0, px(8));
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImVec2 text = ImGui::CalcTextSize(unlock.c_str());
  if (widgets.painted_button("combine-unlock", unlock_hint(item.lock), {text.x, ImGui::GetFrameHeight()}).pressed) {
    prompt = std::array<float, 2>{at.x, at.y + ImGui::GetFrameHeight() + px(6)};
  }
  ImGui::GetWindowDrawList()->AddText(ImVec2(at.x, at.y + (ImGui::GetFrameHeight() - text.y) / 2),
                                      packed(palette.accent), unlock.c_str());
  return prompt;
}

// A locked row's context menu unlocks it; the prompt opens at the row's
// bottom-left corner, returned once "Unlock…" was chosen.
std::optional<std::array<float, 2>> locked_row_menu(Widgets& widgets, const ImRect& row_rect) {
  std::optional<std::array<float, 2>> prompt;
  // The whole row, not only the last cell's clip.
  if (ImGui::IsMouseHoveringRect(row_rect.Min, row_rect.Max, false) && ImGui::IsMouseClicked(ImGuiMouseButton_Right) &&
      ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows)) {
    ImGui::OpenPopup("combine-row-menu");
  }
  if (ImGui::BeginPopup("combine-row-menu")) {
    if (widgets.menu_item(i18n::tr("Unlock…"), {}, true, false, "lock-open")) {
      prompt = std::array<float, 2>{row_rect.Min.x, row_rect.Max.y};
      ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
  }
  return prompt;
}

// The widths the columns show now, back by key, when the user changed one
// (not while the table first sizes itself).
std::optional<std::array<float, combine_ui::kColumnCount>> resized_widths(
    const ImGuiTable& table, const combine_ui::CombineColumns& columns,
    const std::array<float, combine_ui::kColumnCount>& widths) {
  if (table.IsInitializing || table.IsSettingsRequestLoad) return std::nullopt;
  std::array<float, combine_ui::kColumnCount> shown = widths;
  bool changed = false;
  for (std::size_t column = 0; column < combine_ui::kColumnCount; ++column) {
    const SortKey key = columns.order[column];
    const float width = table.Columns[static_cast<int>(column) + 1].WidthGiven / ui_scale::px(1);
    if (std::isfinite(width) && combine_ui::width_changed(widths[static_cast<std::size_t>(key)], width)) {
      shown[static_cast<std::size_t>(key)] = combine_ui::column_width(key, width);
      changed = true;
    }
  }
  if (!changed) return std::nullopt;
  return shown;
}

// Moves the dragged column before or after the one it was dropped on.
void move_column(combine_ui::CombineColumns& columns, const ColumnMove& move) {
  std::vector<SortKey> order(columns.order.begin(), columns.order.end());
  std::erase(order, move.dragged);
  auto at = std::find(order.begin(), order.end(), move.target);
  if (at != order.end() && move.after) ++at;
  order.insert(at, move.dragged);
  if (order.size() == combine_ui::kColumnCount) std::copy(order.begin(), order.end(), columns.order.begin());
}

}  // namespace

CombineFilesView::TableAction CombineFilesView::draw_table(Ctx& ctx, ImVec2 size) {
  const theme::Palette& palette = ctx.palette();
  combine_ui::CombineColumns& columns = columns_;
  TableAction action;
  // The room of the five data columns: the table's width less the grip,
  // each column's inner margins and a vertical scroll bar.
  const ImGuiStyle& style = ImGui::GetStyle();
  const float margins = 6 * 2 * style.CellPadding.x + style.ScrollbarSize + 2;
  const float available = (size.x - margins) / ui_scale::px(1) - kGripWidth;
  // Unresized columns follow the window.
  if (!columns.widths && std::abs(available - last_list_width_) > 1) {
    last_list_width_ = available;
    ++layout_version_;
  }
  const std::array<float, combine_ui::kColumnCount> widths = combine_ui::widths_for(columns, available);
  const std::string id = "combine-files-" + std::to_string(layout_version_);
  constexpr ImGuiTableFlags kFlags = ImGuiTableFlags_Resizable | ImGuiTableFlags_ScrollX | ImGuiTableFlags_ScrollY |
                                     ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH |
                                     ImGuiTableFlags_NoBordersInBody | ImGuiTableFlags_SizingFixedFit;
  ImGui::PushStyleColor(ImGuiCol_TableHeaderBg, packed(palette.toolbar));
  ImGui::PushStyleColor(ImGuiCol_TableBorderStrong, packed(palette.border));
  ImGui::PushStyleColor(ImGuiCol_TableBorderLight, packed(palette.border));
  if (!ImGui::BeginTable(id.c_str(), static_cast<int>(combine_ui::kColumnCount) + 1, kFlags, size)) {
    ImGui::PopStyleColor(3);
    return action;
  }
  ImGui::TableSetupScrollFreeze(0, 1);
  ImGui::TableSetupColumn("##grip", ImGuiTableColumnFlags_WidthFixed | ImGuiTableColumnFlags_NoResize, px(kGripWidth));
  for (const SortKey key : columns.order) {
    const std::size_t index = static_cast<std::size_t>(key);
    ImGui::TableSetupColumn(std::string(combine_ui::column_key(key)).c_str(), ImGuiTableColumnFlags_WidthFixed,
                            px(combine_ui::column_width(key, widths[index])));
  }

  const Headings headings = draw_headings(ctx.widgets(), palette, columns, combine_.sort, heading_dragged_);
  if (headings.sort) action.sort = headings.sort;
  draw_rows(ctx, action);

  const std::optional<std::array<float, combine_ui::kColumnCount>> shown =
      resized_widths(*ImGui::GetCurrentTable(), columns, widths);
  ImGui::EndTable();
  ImGui::PopStyleColor(3);
  if (shown && columns.widths != shown) columns.widths = shown;
  if (headings.moved) {
    move_column(columns, *headings.moved);
    ++layout_version_;
  }
  if (headings.reset) {
    columns = combine_ui::CombineColumns{};
    last_list_width_ = 0;
    ++layout_version_;
  }
  return action;
}

void CombineFilesView::draw_rows(Ctx& ctx, TableAction& action) {
  // Only the rows in view.
  const std::vector<bool> duplicates = combine_ui::duplicate_flags(combine_.items);
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(combine_.items.size()), px(kRowHeight));
  while (clipper.Step()) {
    for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
      const std::size_t index = static_cast<std::size_t>(row);
      if (index >= combine_.items.size()) break;
      draw_row(ctx, index, duplicates[index], action);
    }
  }
}

void CombineFilesView::draw_row(Ctx& ctx, std::size_t index, bool duplicate, TableAction& action) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const combine_ui::CombineColumns& columns = columns_;
  combine_ui::CombineItem& item = combine_.items[index];
  const bool selected = combine_.selected.contains(item.key);
  ImGui::TableNextRow(ImGuiTableRowFlags_None, px(kRowHeight));
  if (selected) ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg1, packed(palette.accent_soft));
  ImGui::PushID(static_cast<int>(item.key));
  const ImGuiTable* table = ImGui::GetCurrentTable();
  const ImRect row_rect(table->WorkRect.Min.x, table->RowPosY1, table->WorkRect.Max.x,
                        table->RowPosY1 + px(kRowHeight));
  // Centres the cells' one line of content in the row.
  const float inset = std::max((px(kRowHeight) - ImGui::GetFrameHeight()) / 2 - table->CellPaddingY, 0.0f);

  ImGui::TableSetColumnIndex(0);
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + inset);
  row_grip(widgets, palette, index);
  for (std::size_t column = 0; column < combine_ui::kColumnCount; ++column) {
    ImGui::TableSetColumnIndex(static_cast<int>(column) + 1);
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + inset);
    const float room = ImGui::GetContentRegionAvail().x;
    switch (columns.order[column]) {
      case SortKey::Name:
        if (name_cell(widgets, palette, item, selected)) {
          action.select = index;
          action.ctrl = ImGui::GetIO().KeyCtrl;
          action.shift = ImGui::GetIO().KeyShift;
        }
        break;
      case SortKey::Pages: {
        const PagesField field = pages_cell(widgets, palette, combine_, index);
        if (field.ended) action.typing_ended = true;
        if (field.activated) action.select = index;
        break;
      }
      case SortKey::Size:
        cell_text(widgets, format_bytes(item.data ? item.data->size() : 0), room, palette.text_secondary);
        break;
      case SortKey::Modified: modified_cell(widgets, palette, item, room); break;
      case SortKey::Warnings:
        if (const auto prompt = warnings_cell(widgets, palette, item, duplicate)) action.unlock = {index, *prompt};
        break;
    }
  }
  if (item.lock != combine_ui::LockState::Open) {
    if (const auto prompt = locked_row_menu(widgets, row_rect)) action.unlock = {index, *prompt};
  }
  if (const auto move = row_drop(palette, row_rect, index)) action.move = move;
  ImGui::PopID();
}

void CombineFilesView::row_grip(Widgets& widgets, const theme::Palette& palette, std::size_t index) {
  const ImVec2 grip = ImGui::GetCursorScreenPos();
  const Widgets::PaintedPress handle =
      widgets.painted_button("combine-drag", i18n::tr("Drag to reorder"), {px(12), ImGui::GetFrameHeight()});
  const bool dragging = ImGui::IsItemActive();
  if (handle.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  if (ImGui::BeginDragDropSource(ImGuiDragDropFlags_SourceNoPreviewTooltip)) {
    const RowDrag drag{index, combine_.revision};
    ImGui::SetDragDropPayload(kRowPayload, &drag, sizeof drag);
    ImGui::EndDragDropSource();
  }
  paint_grip(*ImGui::GetWindowDrawList(), ImVec2(grip.x + px(6), grip.y + ImGui::GetFrameHeight() / 2),
             packed(handle.hovered || dragging ? palette.text_secondary : palette.text_muted));
}

std::optional<std::pair<std::size_t, std::size_t>> CombineFilesView::row_drop(const theme::Palette& palette,
                                                                              const ImRect& row_rect,
                                                                              std::size_t index) const {
  std::optional<std::pair<std::size_t, std::size_t>> move;
  if (!ImGui::BeginDragDropTargetCustom(row_rect, ImGui::GetID("combine-row-drop"))) return move;
  if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(
          kRowPayload, ImGuiDragDropFlags_AcceptBeforeDelivery | ImGuiDragDropFlags_AcceptNoDrawDefaultRect)) {
    const RowDrag drag = *static_cast<const RowDrag*>(payload->Data);
    if (drag.row != index) {
      const float y = drag.row > index ? row_rect.Min.y : row_rect.Max.y;
      ImGui::GetForegroundDrawList()->AddLine(ImVec2(row_rect.Min.x, y), ImVec2(row_rect.Max.x, y),
                                              packed(palette.accent), px(2));
      // A drag begun before the list changed moves nothing.
      if (payload->IsDelivery() && drag.revision == combine_.revision) move = {drag.row, index};
    }
  }
  ImGui::EndDragDropTarget();
  return move;
}

}  // namespace vl::desktop
