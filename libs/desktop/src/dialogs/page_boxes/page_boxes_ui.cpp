/*
 * Draws the dialog with ImGui from the state and writes each change straight back into it.
 * dialog_frame stacks the title, the body and the closing buttons; body puts the grid at the left
 * and the preview at its right. The grid runs first, so a margin changed in a frame already shows
 * in that frame's preview. Margins are converted to the chosen unit only for display and back only
 * when a field reports a change.
 */
#include "page_boxes_ui.hpp"

#include <imgui.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "desktop/i18n.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop::pageboxes {
namespace {

constexpr float kContentWidth = 520;
constexpr float kControlWidth = 140;
constexpr float kPageNumberWidth = 60;

// Starts a row and leaves the cursor in its second column, where the caller draws the control. An
// empty label still uses up the first column, which keeps the control aligned with the others.
void row_label(Widgets& widgets, std::string_view english) {
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  if (!english.empty()) {
    widgets.field_label(i18n::tr(english));
  }
  ImGui::TableNextColumn();
}

void draw_preview(Widgets& widgets, const cos::Rect& media, const std::array<double, 4>& margins,
                  const theme::Palette& palette, std::uint64_t current_page) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float side = ui_scale::px(kPreviewSide);
  // Drawing through the draw list takes up no layout space, so this item reserves the square.
  ImGui::Dummy(ImVec2(side, side));
  const Preview shown = preview({at.x, at.y, at.x + side, at.y + side}, media, margins);
  const std::array<float, 4>& p = shown.page;
  ImDrawList& list = *ImGui::GetWindowDrawList();
  list.AddRectFilled(ImVec2(p[0], p[1]), ImVec2(p[2], p[3]), IM_COL32_WHITE);
  // Outside the page, so the page keeps its whole size.
  const float line = ui_scale::px(1);
  list.AddRect(ImVec2(p[0] - line / 2, p[1] - line / 2), ImVec2(p[2] + line / 2, p[3] + line / 2),
               theme::packed(palette.border), 0, 0, line);
  // Absent when the margins leave no area, and then only the page is drawn.
  if (const auto& b = shown.box) {
    list.AddRect(ImVec2((*b)[0], (*b)[1]), ImVec2((*b)[2], (*b)[3]), theme::packed(palette.accent), 0, 0,
                 ui_scale::px(1.5f));
  }
  // Not looked up in the catalog: the caption is a page number.
  const std::string caption = "Page " + std::to_string(current_page + 1);
  const theme::Font font = theme::proportional(11);
  // Without a font face the caption is not drawn, but it is still passed to picture below.
  if (font.face) {
    const ImVec2 size = font.face->CalcTextSizeA(font.size, FLT_MAX, 0, caption.c_str());
    list.AddText(font.face, font.size, ImVec2((p[0] + p[2] - size.x) / 2, p[3] + ui_scale::px(6)),
                 theme::packed(palette.text_muted), caption.c_str());
  }
  widgets.picture(caption, p);
}

}  // namespace

void page_choice(Widgets& widgets, PageChoice& pages, std::uint64_t current_page, std::uint64_t page_count) {
  if (widgets.radio(i18n::tr("All"), std::holds_alternative<AllPages>(pages))) pages = AllPages{};
  const std::string current = i18n::fill(i18n::tr("Current page ({n})"), {{"n", std::to_string(current_page + 1)}});
  if (widgets.radio(current, std::holds_alternative<CurrentPage>(pages))) pages = CurrentPage{};
  // Worked out after the first two radios, so choosing All shows 1 to the page count in the same
  // frame. Picking From then stores just those numbers as the range.
  const PageRange shown = shown_range(pages, page_count);
  if (widgets.radio(i18n::tr("From"), std::holds_alternative<PageRange>(pages))) pages = shown;
  // At least 1, so that the fields' bounds stay in order for a document without pages.
  const double last = static_cast<double>(std::max<std::uint64_t>(page_count, 1));
  double from = static_cast<double>(shown.from);
  double to = static_cast<double>(shown.to);
  ImGui::SameLine();
  bool changed = widgets.number("##boxes-from", from, 1, last, ui_scale::px(kPageNumberWidth));
  ImGui::SameLine();
  widgets.label(i18n::tr("to"));
  ImGui::SameLine();
  // The field comes before the || because short-circuiting would otherwise skip drawing it in the
  // frame where the first field changed.
  changed = widgets.number("##boxes-to", to, 1, last, ui_scale::px(kPageNumberWidth)) || changed;
  // Editing either number selects the range, even if All or Current page was chosen before.
  // Entering 8 in the first field with 5 in the second stores 5 to 8.
  if (changed) {
    pages = range_of(static_cast<std::uint64_t>(std::llround(from)), static_cast<std::uint64_t>(std::llround(to)));
  }
}

void grid(Widgets& widgets, PageBoxesState& state, std::uint64_t current_page, std::uint64_t page_count) {
  // Half the spacing on each side of a cell: 12 across and 8 down between them.
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(ui_scale::px(6), ui_scale::px(4)));
  // EndTable may be called only when BeginTable returned true, while the style pushed above has to
  // be popped on both paths.
  if (!ImGui::BeginTable("boxes-grid", 2, ImGuiTableFlags_SizingFixedFit)) {
    ImGui::PopStyleVar();
    return;
  }
  row_label(widgets, "Box");
  std::vector<std::string> kinds;
  for (const BoxKind kind : listed_kinds()) kinds.emplace_back(organize::boxes::box_name(kind));
  std::size_t kind = listed_index(state.kind);
  // Only the kind changes here; the margins for it arrive with the next reload, which the dialog
  // runs before drawing.
  if (widgets.combo("##boxes-which", kinds, kind, ui_scale::px(kControlWidth))) state.kind = listed_kinds()[kind];

  row_label(widgets, "Units");
  // The position in this list is cast to and from Unit, so the order must match the enum's.
  const std::vector<std::string> units = {"pt", "in", "mm"};
  std::size_t unit = static_cast<std::size_t>(state.unit);
  if (widgets.combo("##boxes-unit", units, unit, ui_scale::px(kControlWidth))) state.unit = static_cast<Unit>(unit);

  const std::string suffix = " " + std::string(unit_name(state.unit));
  // The rows are shown in another order than the margins are stored in, so each one carries its
  // own index.
  const struct {
    std::string_view label;
    Side side;
  } margin_rows[] = {{"Top", kTop}, {"Bottom", kBottom}, {"Left", kLeft}, {"Right", kRight}};
  for (const auto& row : margin_rows) {
    row_label(widgets, row.label);
    double shown = shown_margin(state.margins[row.side], state.unit);
    const Widgets::DragNumber style{
        0, kMaxShown, drag_speed(state.unit), kShownDecimals, suffix, ui_scale::px(kControlWidth)};
    // Written back only on a change: the shown value is limited in decimals and range, and merely
    // switching units must not alter the stored points.
    if (widgets.drag_number(i18n::tr(row.label), shown, style)) {
      state.margins[row.side] = margin_from_shown(shown, state.unit);
    }
  }

  row_label(widgets, "");
  if (widgets.button(i18n::tr("Set to zero"))) state.margins = {};

  row_label(widgets, "Pages");
  page_choice(widgets, state.pages, current_page, page_count);
  ImGui::EndTable();
  ImGui::PopStyleVar();
}

void body(Widgets& widgets, PageBoxesState& state, const cos::Rect* media, const theme::Palette& palette,
          std::uint64_t current_page, std::uint64_t page_count) {
  // Grouped so that SameLine places the preview beside the whole grid and not beside its last
  // item.
  ImGui::BeginGroup();
  grid(widgets, state, current_page, page_count);
  ImGui::EndGroup();
  if (!media) return;
  ImGui::SameLine(0, ui_scale::px(16));
  draw_preview(widgets, *media, state.margins, palette, current_page);
}

Widgets::ClosingButtons buttons(Widgets& widgets, const theme::Palette& palette) {
  return widgets.closing_buttons(i18n::tr("OK"), ImGui::GetCursorPosX() + ui_scale::px(kContentWidth), palette);
}

Widgets::ClosingButtons dialog_frame(Widgets& widgets, PageBoxesState& state, const cos::Rect* media,
                                     const theme::Palette& palette, std::uint64_t current_page,
                                     std::uint64_t page_count) {
  // An item without height that holds the content at its full width, whatever the grid and the
  // preview take up.
  ImGui::Dummy(ImVec2(ui_scale::px(kContentWidth), 0));
  {
    // The scope ends with this block, so the title font does not carry over to the body.
    const theme::FontScope title(theme::semibold(18));
    widgets.label(i18n::tr("Set Page Boxes"));
  }
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  body(widgets, state, media, palette, current_page, page_count);
  ImGui::Dummy(ImVec2(0, ui_scale::px(12)));
  return buttons(widgets, palette);
}

}  // namespace vl::desktop::pageboxes
