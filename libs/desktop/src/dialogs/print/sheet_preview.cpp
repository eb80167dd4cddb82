/*
 * Paints the current sheet of a plan into an area of set size and puts the stepping buttons and
 * the size text below it. sheet_preview() shows either the plan's error or the sheet through
 * draw_sheet(), which converts from the sheet's points, with y going up, to screen pixels, with y
 * going down. The sheet index belongs to the caller; the buttons change it after the sheet is
 * painted, so a step shows in the next frame. An index past the last sheet leaves the area blank.
 */
#include "sheet_preview.hpp"

#include <imgui.h>

#include <cstdio>

#include "desktop/i18n.hpp"
#include "desktop/models/preview_requests.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop::print_ui {
namespace {

constexpr float kPageNumberSize = 11;
constexpr float kMarkWidth = 0.6f;

ImU32 grey(std::uint8_t level) { return IM_COL32(level, level, level, 255); }

void draw_sheet(ImDrawList& list, ImVec2 at, ImVec2 area, float shrink, const theme::Palette& palette,
                const print::Sheet& sheet, bool grayscale, std::span<const print::Size> sizes,
                const PreviewImages& images, Widgets& widgets) {
  // Pixels per point of the sheet, reduced by the same share as the area so that the fit stays the
  // same.
  const double s = preview_factor(sheet) * shrink;
  // Centres the sheet. In a 320 x 380 area, a 612 x 792 sheet at s = 0.4 is 244.8 x 316.8 pixels:
  // its left edge lies 37.6 in and its bottom 348.4 down.
  const double left = at.x + (area.x - sheet.width * s) / 2;
  const double bottom = at.y + (area.y + sheet.height * s) / 2;
  // Subtracting y turns the axis over: larger sheet coordinates lie higher on the screen.
  const auto screen = [&](double x, double y) {
    return ImVec2(static_cast<float>(left + x * s), static_cast<float>(bottom - y * s));
  };
  const ImVec2 top_left = screen(0, sheet.height), bottom_right = screen(sheet.width, 0);
  list.AddRectFilled(top_left, bottom_right, grey(255));
  // Drawn one pixel outside, so the frame surrounds the white sheet without covering its edge.
  list.AddRect(ImVec2(top_left.x - 1, top_left.y - 1), ImVec2(bottom_right.x + 1, bottom_right.y + 1),
               theme::packed(palette.border));
  widgets.picture(i18n::tr("Sheet preview"), {top_left.x, top_left.y, bottom_right.x, bottom_right.y});
  // Keeps pages that reach past the sheet from painting over the dialog; the pop at the end must
  // match it.
  list.PushClipRect(top_left, bottom_right, true);
  for (const print::Placement& placement : sheet.placements) {
    const content::Matrix& m = placement.matrix;
    const cos::Rect& r = placement.clip;
    ImVec2 corners[4];
    float cx = 0, cy = 0;
    // Walks round the clip rectangle from (x0, y0). The corners and the texture coordinates share
    // this index, so the order must be the same for both or the image would twist.
    const double xs[4] = {r.x0, r.x1, r.x1, r.x0}, ys[4] = {r.y0, r.y0, r.y1, r.y1};
    for (int i = 0; i < 4; ++i) {
      // The matrix takes page points to sheet points. With a = d = 0.5, b = c = 0, e = 100 and f =
      // 0, the point (200, 300) lands at (200, 150).
      corners[i] = screen(m.a * xs[i] + m.c * ys[i] + m.e, m.b * xs[i] + m.d * ys[i] + m.f);
      // The mean of the four corners is the middle of the page even when it is rotated; the page
      // number is centred there.
      cx += corners[i].x / 4, cy += corners[i].y / 4;
    }
    const canvas::Texture* image = images.find(placement.page);
    // A page whose image is not ready, or that has no size to scale by, gets the numbered
    // placeholder below.
    if (image && placement.page < sizes.size()) {
      const print::Size& page = sizes[placement.page];
      const auto uv = [&](int i) {
        // Images start at their top row, so v is turned over: on a page 792 high, y = 792 gives 0
        // and y = 0 gives 1. A clip smaller than the page shows just that part of the image.
        return ImVec2(static_cast<float>(xs[i] / page.width), static_cast<float>(1 - ys[i] / page.height));
      };
      list.AddImageQuad(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(image->id)), corners[0], corners[1],
                        corners[2], corners[3], uv(0), uv(1), uv(2), uv(3), grey(grayscale ? 235 : 255));
      continue;
    }
    list.AddConvexPolyFilled(corners, 4, grey(245));
    list.AddPolyline(corners, 4, grey(180), ImDrawFlags_Closed, 0.5f);
    // The page's position counted from 1, not its label.
    const std::string number = std::to_string(placement.page + 1);
    const ImVec2 size = ImGui::GetFont()->CalcTextSizeA(ui_scale::px(kPageNumberSize), FLT_MAX, 0, number.c_str());
    list.AddText(ImGui::GetFont(), ui_scale::px(kPageNumberSize), ImVec2(cx - size.x / 2, cy - size.y / 2), grey(120),
                 number.c_str());
  }
  for (const cos::Rect& border : sheet.borders) {
    // y1 goes with the first corner because the higher sheet coordinate is the upper one on
    // screen.
    list.AddRect(screen(border.x0, border.y1), screen(border.x1, border.y0), grey(0), 0, 0, ui_scale::px(kMarkWidth));
  }
  for (const print::Segment& mark : sheet.marks) {
    list.AddLine(screen(mark.x0, mark.y0), screen(mark.x1, mark.y1), grey(0), ui_scale::px(kMarkWidth));
  }
  list.PopClipRect();
}

}  // namespace

void sheet_preview(Widgets& widgets, const theme::Palette& palette, const SheetPlan& plan, bool grayscale,
                   std::uint32_t& sheet_index, std::span<const print::Size> sizes, const PreviewImages& images,
                   float shrink) {
  ImDrawList& list = *ImGui::GetWindowDrawList();
  // Kept because the error text moves the cursor, which must return here before the room is
  // reserved.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImVec2 area(ui_scale::px(kPreviewWidth) * shrink, ui_scale::px(kPreviewHeight) * shrink);
  list.AddRectFilled(at, ImVec2(at.x + area.x, at.y + area.y), theme::packed(palette.hover_fill), ui_scale::px(6));
  if (!plan.job.ok()) {
    ImGui::SetCursorScreenPos(ImVec2(at.x + ui_scale::px(16), at.y + ui_scale::px(16)));
    // The wrap position is the window's own x, not the screen's.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + area.x - 2 * ui_scale::px(16));
    ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text_muted));
    widgets.label(plan.job.error());
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
  } else if (sheet_index < plan.sheets.size()) {
    draw_sheet(list, at, area, shrink, palette, plan.sheets[sheet_index], grayscale, sizes, images, widgets);
  }
  // The area is painted, not laid out: reserve its room in the column.
  ImGui::SetCursorScreenPos(at);
  ImGui::Dummy(ImVec2(area.x, area.y + ui_scale::px(2)));
  sheet_navigation(widgets, plan.sheets.size(), sheet_index);
  if (!plan.sheets.empty()) {
    ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text_muted));
    // Taken from the first sheet, whichever one is showing.
    widgets.label(sheet_size_label(plan.sheets.front()));
    ImGui::PopStyleColor();
  }
}

void sheet_navigation(Widgets& widgets, std::size_t sheet_count, std::uint32_t& sheet_index) {
  // The last argument enables the button, which keeps the index from going below zero.
  if (widgets.icon_button("chevron-left", i18n::tr("Previous sheet"), sheet_index > 0)) --sheet_index;
  ImGui::SameLine();
  widgets.label(sheet_label(sheet_index, sheet_count));
  ImGui::SameLine();
  // Written as index + 1 < count because count - 1 would wrap round for no sheets; with none, both
  // buttons are off.
  if (widgets.icon_button("chevron-right", i18n::tr("Next sheet"), sheet_index + 1 < sheet_count)) ++sheet_index;
}

std::string sheet_label(std::size_t index, std::size_t count) {
  // Without this an empty plan would read "Sheet 1 of 0".
  if (count == 0) return std::string(i18n::tr("No sheets"));
  return i18n::fill(i18n::tr("Sheet {s} of {n}"), {{"s", std::to_string(index + 1)}, {"n", std::to_string(count)}});
}

std::string sheet_size_label(const print::Sheet& sheet) {
  char text[64];
  // 72 points make an inch, so 595.28 x 841.89 points read 8.27 × 11.69 in.
  std::snprintf(text, sizeof text, "%.2f \u00d7 %.2f in", sheet.width / 72, sheet.height / 72);
  return text;
}

}  // namespace vl::desktop::print_ui
