/*
 * Draws a month calendar in a popup window and returns the formatted date when a day is clicked.
 * The field's text is read again each frame to find the day to mark, while the month on show is
 * kept in editor.month, so stepping through months leaves the text alone. The picked text is
 * returned and not written to the editor here. The window's rectangle is left in popups.picker.
 */
#include "date_picker.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "desktop/i18n.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "forms/af/date_format.hpp"
#include "popup_place.hpp"

namespace vl::desktop::forms_ui {
namespace {

constexpr float kGap = 2;  // between the widget and the calendar
constexpr float kCell = 28;
constexpr float kCellGapX = 4;
constexpr float kCellGapY = 2;
constexpr float kHeaderText = 13;
constexpr float kSmallText = 11;
constexpr std::string_view kWeekdays[] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};

std::string decimal(std::int64_t n) { return std::to_string(n); }

// "‹", the month and year, "›" across the grid's width: the buttons only
// change the month shown.
void month_header(Widgets& widgets, YearMonth& shown, float width) {
  const float left = ImGui::GetCursorPosX();
  // Changes the month before the title is built, so the title and the grid both follow in the same
  // frame.
  if (widgets.icon_button("\u2039", i18n::tr("Previous month"))) shown = previous_month(shown);
  // The size is that of the item just drawn, so it must be read before the title is laid out. The
  // width later places the right-hand button flush with the grid's edge.
  const float button = ImGui::GetItemRectSize().x;
  const float line = ImGui::GetItemRectSize().y;
  const std::string title =
      i18n::fill(i18n::tr("{month} {y}"), {{"month", i18n::tr(month_name(shown.month))}, {"y", decimal(shown.year)}});
  {
    const theme::FontScope strong(theme::semibold(kHeaderText));
    const ImVec2 text = ImGui::CalcTextSize(title.c_str());
    // Centred on the grid, not between the buttons: a title 100 wide over a grid of 220 starts 60
    // from the left.
    ImGui::SameLine(left + (width - text.x) / 2);
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (line - text.y) / 2);
    widgets.label(title);
  }
  ImGui::SameLine(left + width - button);
  // The title is already drawn by now, so it shows the new month a frame later, while the grid
  // drawn after this header follows at once.
  if (widgets.icon_button("\u203a", i18n::tr("Next month"))) shown = next_month(shown);
}

// One day of the grid; true when picked.
bool day_cell(Widgets& widgets, const theme::Palette& palette, YearMonth shown, std::uint32_t day, bool selected,
              bool today) {
  const float side = ui_scale::px(kCell);
  // Kept from before the row is laid out, since the fill and the number are painted at this place
  // afterwards.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const std::string number = decimal(day);
  // The month name is looked up with its own context here, so a translation can use another form
  // inside a full date than in the title.
  const std::string hover = i18n::fill(i18n::tr("{month} {day}, {y}"),
                                       {{"month", i18n::current().tr_ctx("calendar date", month_name(shown.month))},
                                        {"day", number},
                                        {"y", decimal(shown.year)}});
  const Widgets::PaintedPress press = widgets.painted_row(
      "day-" + number, number, hover, {side, ImGui::GetTextLineHeight() + ui_scale::px(6)}, selected);
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const ImVec2 end(at.x + side, at.y + ImGui::GetTextLineHeight() + ui_scale::px(6));
  if (selected) {
    list.AddRectFilled(at, end, theme::packed(palette.accent), ui_scale::px(4));
  } else if (press.hovered) {
    list.AddRectFilled(at, end, theme::packed(palette.hover_fill), ui_scale::px(4));
  }
  // Today is told by its weight and the selected day by its fill, so a day that is both shows
  // both.
  const theme::Font font = today ? theme::semibold(kHeaderText) : theme::proportional(kHeaderText);
  // Measured with the font the number is drawn in, which need not be ImGui's current one;
  // otherwise it would sit off centre.
  const ImVec2 size = font.face->CalcTextSizeA(font.size, FLT_MAX, 0, number.c_str());
  const theme::Colour colour = selected ? theme::Colour{255, 255, 255, 255} : palette.text;
  list.AddText(font.face, font.size, ImVec2(at.x + (side - size.x) / 2, at.y + (end.y - at.y - size.y) / 2),
               theme::packed(colour), number.c_str());
  return press.pressed;
}

}  // namespace

std::optional<std::string> date_picker(Widgets& widgets, const theme::Palette& palette, InlineEditor& editor,
                                       const std::string& pattern, const EditorPlace& place, EditorPopups& popups) {
  // Text that does not read as a date gives none, and then no day is marked.
  const std::optional<forms::af::DateTime> current = forms::af::parse_date(editor.text, pattern);
  // Until a month has been stored, the calendar opens on that of the text, or on today's.
  YearMonth shown = editor.month.value_or(initial_view_month(editor.text, pattern, place.today));
  const canvas::Rect& r = place.widget;
  ImGui::PushStyleColor(ImGuiCol_WindowBg, theme::packed(palette.raised_fill));
  ImGui::PushStyleColor(ImGuiCol_Border, theme::packed(palette.border));
  ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text));
  const std::string window = "date-picker##" + std::to_string(place.document);
  place_next_popup(window.c_str(), r, ui_scale::px(kGap));
  // The window does not take the focus when it appears, so typing can go on in the field's text
  // box.
  ImGui::Begin(window.c_str(), nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoFocusOnAppearing);
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  // Seven cells and the six gaps between them: 220 at a scale of 1.
  const float grid_width = 7 * ui_scale::px(kCell) + 6 * ui_scale::px(kCellGapX);
  month_header(widgets, shown, grid_width);

  std::optional<std::string> picked;
  // Pushed after the header, so the tighter spacing applies to the weekday names and the days
  // alone.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ui_scale::px(kCellGapX), ui_scale::px(kCellGapY)));
  {
    const theme::FontScope small(theme::proportional(kSmallText));
    for (std::size_t i = 0; i < 7; ++i) {
      const float x = ImGui::GetCursorPosX();
      const float text = ImGui::CalcTextSize(kWeekdays[i].data(), kWeekdays[i].data() + kWeekdays[i].size()).x;
      ImGui::SetCursorPosX(x + (ui_scale::px(kCell) - text) / 2);
      widgets.label(kWeekdays[i]);
      // Columns are placed from the cell's left edge, since a name is narrower than its cell. The
      // last one gets no SameLine, so the days start on a new line.
      if (i < 6) ImGui::SameLine(x + ui_scale::px(kCell) + ui_scale::px(kCellGapX));
    }
  }
  const MonthGrid grid = month_grid(shown);
  const bool this_month = place.today == shown;
  for (std::uint32_t cell = 0; cell < grid.cells; ++cell) {
    const float x = ImGui::GetCursorPosX();
    // The first test also keeps the unsigned subtraction from wrapping. With 3 blanks and 30 days,
    // cell 3 is day 1, cell 32 is day 30 and cell 33 is blank.
    if (cell < grid.leading_blanks || cell - grid.leading_blanks >= grid.days) {
      // As large as a day, so blank cells keep the columns and rows in line.
      ImGui::Dummy(ImVec2(ui_scale::px(kCell), ImGui::GetTextLineHeight() + ui_scale::px(6)));
    } else {
      const std::uint32_t day = cell - grid.leading_blanks + 1;
      const bool selected =
          current && current->year == shown.year && current->month == shown.month && current->day == day;
      if (day_cell(widgets, palette, shown, day, selected, this_month && place.today_day == day)) {
        // Everything after the day is passed as zero. The loop goes on after a pick, so the grid
        // is drawn in full and the window closed properly.
        picked = forms::af::format_date({shown.year, shown.month, day, 0, 0, 0}, pattern);
      }
    }
    // Cells 6, 13, 20 and so on end a week, and the next cell starts a new line.
    if (cell % 7 != 6) ImGui::SameLine(x + ui_scale::px(kCell) + ui_scale::px(kCellGapX));
  }
  ImGui::PopStyleVar();
  const ImVec2 min = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  // Taken before End, while the calendar is still the current window.
  popups.picker = canvas::Rect{min.x, min.y, min.x + size.x, min.y + size.y};
  ImGui::End();
  ImGui::PopStyleColor(3);
  // Stored on every frame, stepped or not, so a date typed later moves the mark but not the month
  // on show.
  editor.month = shown;
  return picked;
}

}  // namespace vl::desktop::forms_ui
