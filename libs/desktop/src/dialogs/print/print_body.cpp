/*
 * Draws the print dialog with Dear ImGui: the title, a scrolling body with the settings column and
 * the sheet preview, and the button bar. The controls read and write one PrintSettings as they are
 * drawn, so an edit takes effect without a separate apply step. plan_sheets turns those settings
 * into a job and its sheets, and show_dialog is handed the result; edits made during a call show
 * in the preview once the caller plans again. The body's height is measured in one frame and used
 * by body_layout in the next. Presses travel back up as return values and leave in a DialogAnswer,
 * so acting on them is up to the caller.
 */
#include "print_body.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <utility>
#include <vector>

#include "desktop/core/dialog_host.hpp"
#include "desktop/i18n.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "shared/titled_card.hpp"

namespace vl::desktop::print_ui {
namespace {

// Lengths before scaling: they go through ui_scale::px where they are used, while the title size
// is given to theme::semibold as it stands. At scale 1 the column and the gap leave 820 − 470 − 12
// = 338 for the preview.
constexpr float kContentWidth = 820;
constexpr float kSettingsWidth = 470;
constexpr float kColumnGap = 12;
constexpr float kTitleSize = 18;
constexpr float kButtonGap = 12;  // between the body and the button bar
// Serves twice in body_layout: below this share the preview moves under the column, and a lack of
// height cannot shrink it further than this.
constexpr float kLeastShrink = 0.5f;

// A choice combo over an enumeration whose values are 0..labels − 1; the
// name for one that stands under a heading rather than beside a label.
template <typename E>
void choice(Widgets& widgets, const char* id, E& value, std::initializer_list<const char*> labels, float width,
            std::string_view name = {}) {
  // The labels are translated again on each call. Their order must be that of the enumerators,
  // since the picked index is cast straight back to E.
  std::vector<std::string> items;
  for (const char* label : labels) items.emplace_back(i18n::tr(label));
  std::size_t index = static_cast<std::size_t>(value);
  if (widgets.combo(id, items, index, width, {}, name)) value = static_cast<E>(index);
}

// Draws the labels on one line, the n-th standing for the enumerator of value n, counted from 0. A
// value outside that range lights none of them, which is how pages_rows and layout_rows can add a
// separate radio for SelectedPages and Custom.
template <typename E>
void radios(Widgets& widgets, E& value, std::initializer_list<const char*> labels) {
  std::size_t index = 0;
  for (const char* label : labels) {
    if (index > 0) ImGui::SameLine();
    if (widgets.radio(i18n::tr(label), static_cast<std::size_t>(value) == index)) value = static_cast<E>(index);
    ++index;
  }
}

// The label cell of a row of the top grid.
void row_label(Widgets& widgets, const char* text) {
  // Needs an open two-column table, and leaves the cursor in the second column for the control the
  // caller draws next.
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  widgets.field_label(i18n::tr(text));
  ImGui::TableNextColumn();
}

// True when the driver options of the chosen printer are to be listed.
bool printer_row(Widgets& widgets, PrintSettings& settings) {
  // Copied before the combo can change it, so that the comparison further down sees a real change
  // of printer and not merely a pick.
  const std::optional<std::string> before = settings.printer;
  std::vector<std::string> items;
  for (const print::Printer& printer : settings.printers) {
    items.push_back(printer.is_default ? i18n::fill(i18n::tr("{name} (default)"), {{"name", printer.name}})
                                       : printer.name);
  }
  // The PDF entry stands last, so its index equals the number of printers. With two printers, 0
  // and 1 name them and 2 is Save as PDF.
  items.emplace_back(i18n::tr("Save as PDF"));
  // Starts on the PDF entry and moves only when a listed printer has the chosen name.
  std::size_t index = items.size() - 1;
  for (std::size_t i = 0; i < settings.printers.size(); ++i) {
    if (settings.printer == settings.printers[i].name) index = i;
  }
  row_label(widgets, "Printer:");
  const std::string_view loading = settings.printers_loading ? i18n::tr("Looking for printers\u2026") : "";
  if (widgets.combo("##printer", items, index, 260, loading)) {
    // The index of the PDF entry is past the end of printers, so the bounds check turns it into no
    // printer at all.
    settings.printer = index < settings.printers.size() ? std::optional(settings.printers[index].name) : std::nullopt;
  }
  ImGui::SameLine();
  // The second argument is false while no printer is chosen; the dereference below counts on no
  // press being reported then.
  if (widgets.button(i18n::tr("Properties\u2026"), settings.printer.has_value())) {
    const auto opened = print::spool::open_printer_preferences(*settings.printer);
    // A successful opening also clears the message of an earlier failure, which settings_column
    // shows under the grid.
    settings.preferences_error = opened.ok() ? std::nullopt : std::optional(opened.error().fmt());
  }
  // Asks about the item drawn last, so it must directly follow the button. The flag lets the
  // tooltip show on the disabled button too.
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
    // The text goes through "%s" because SetTooltip takes a format string, and a percent sign in a
    // translation would otherwise be read as one.
    ImGui::SetTooltip("%s", std::string(i18n::tr("Opens the printer driver's preferences. They are saved for every "
                                                 "print from this computer; the copies, two-sided, grayscale and "
                                                 "paper chosen here still apply."))
                                .c_str());
  }
  // Picking the same printer again changes nothing here. A different one closes the options frame
  // and drops the error, as both concern the printer chosen before.
  if (settings.printer != before) {
    settings.printer_chosen = true;
    settings.show_driver_options = false;
    settings.preferences_error.reset();
  }
  // The driver's own options, listed here from the spooler: under the
  // printer, as the row has no room beside it.
  ImGui::TableNextRow();
  // The first cell is left empty, which puts the button in the control column under the printer
  // combo.
  ImGui::TableNextColumn();
  ImGui::TableNextColumn();
  if (widgets.button(i18n::tr("Printer options\u2026"), settings.printer.has_value())) {
    // Set before wants_driver_options is asked, so that its answer is given for settings in which
    // the frame is already open.
    settings.show_driver_options = true;
    return wants_driver_options(settings);
  }
  return false;
}

// Adds the copies, two-sided and paper rows to the table top_grid has open; it must run between
// BeginTable and EndTable.
void copies_rows(Widgets& widgets, PrintSettings& settings) {
  row_label(widgets, "Copies:");
  // The number field edits a double, so the count goes through a copy. The range starts at 1,
  // which keeps the cast back to an unsigned value from meeting zero or a negative number.
  double copies = settings.copies;
  if (widgets.number("##copies", copies, 1, kMaxDialogCopies, ui_scale::px(90)))
    settings.copies = static_cast<std::uint32_t>(copies);
  ImGui::SameLine();
  widgets.checkbox(i18n::tr("Collate"), settings.collate);
  ImGui::SameLine();
  widgets.checkbox(i18n::tr("Print in grayscale"), settings.grayscale);
  row_label(widgets, "Two-sided:");
  choice(widgets, "##duplex", settings.duplex, {"Off", "Flip on long edge", "Flip on short edge"}, ui_scale::px(160));
  row_label(widgets, "Paper:");
  std::vector<std::string> papers;
  for (const print::NamedPaper& paper : kPapers) papers.emplace_back(paper.label);
  // The combo works on a copy, and the pick is handed to choose_paper instead of being assigned
  // here. The index is the position in kPapers, so the labels must be added in that order.
  std::size_t paper = settings.paper;
  if (widgets.combo("##paper", papers, paper, ui_scale::px(160)))
    choose_paper(settings, static_cast<std::uint32_t>(paper));
  // The note gets a row of its own with an empty label cell, and the row is absent when there is
  // nothing to say.
  if (const std::optional<std::string> note = paper_note(settings)) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::TableNextColumn();
    widgets.label(*note);
  }
}

// Returns printer_row's request to list the driver options. When ImGui skips the table, its rows
// are not drawn and the result stays false; EndTable belongs to the successful BeginTable alone,
// while the style is popped either way.
bool top_grid(Widgets& widgets, PrintSettings& settings) {
  bool list_options = false;
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding,
                      ImVec2(ui_scale::px(5), ui_scale::px(4)));  // 10 across, 8 down between cells
  if (ImGui::BeginTable("print-top", 2, ImGuiTableFlags_SizingFixedFit)) {
    list_options = printer_row(widgets, settings);
    copies_rows(widgets, settings);
    ImGui::EndTable();
  }
  ImGui::PopStyleVar();
  return list_options;
}

// The options of one group, a row each: the option's label and its
// choices, showing the chosen one or else the printer's default.
void driver_group(Widgets& widgets, PrintSettings& settings, const std::vector<const print::PrinterOption*>& options,
                  std::size_t index) {
  // The groups' tables share one name, so the group's index is pushed to give them separate ids;
  // otherwise ImGui would treat them as the same table.
  ImGui::PushID(static_cast<int>(index));
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(ui_scale::px(5), ui_scale::px(2)));  // 10 by 4
  if (ImGui::BeginTable("driver-group", 2, ImGuiTableFlags_SizingFixedFit)) {
    for (const print::PrinterOption* option : options) {
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      widgets.field_label(option->label);
      ImGui::TableNextColumn();
      const auto stored = settings.driver_values.find(option->key);
      // A value the user picked wins over the driver's default. This is a reference into the
      // settings or the option, and it is last read before choose_driver_value can change the
      // stored values.
      const std::string& shown = stored != settings.driver_values.end() ? stored->second : option->default_choice;
      std::vector<std::string> items;
      // One past the last choice means that none matches the shown value. With three choices and
      // no match it stays 3, and the bounds check below keeps it from being used as an index.
      std::size_t at = option->choices.size();
      for (std::size_t i = 0; i < option->choices.size(); ++i) {
        items.push_back(option->choices[i].label);
        if (option->choices[i].value == shown) at = i;
      }
      // The combos also share one name; the option's key keeps them apart.
      ImGui::PushID(option->key.c_str());
      if (widgets.combo("##driver-option", items, at, ui_scale::px(200), {}, option->label) &&
          at < option->choices.size()) {
        choose_driver_value(settings, *option, option->choices[at].value);
      }
      ImGui::PopID();
    }
    ImGui::EndTable();
  }
  ImGui::PopStyleVar();
  ImGui::PopID();
}

// The in-app printer properties: what the driver offers, on a rounded
// frame as wide as the column.
void driver_options_frame(Widgets& widgets, PrintSettings& settings, const theme::Palette& palette, float width) {
  // Without a chosen printer there is nothing to list, even if the frame was left open.
  if (!settings.show_driver_options || !settings.printer) return;
  const float margin = ui_scale::px(10), inner = width - 2 * margin;
  ImDrawList* list = ImGui::GetWindowDrawList();
  const ImVec2 start = ImGui::GetCursorScreenPos();
  // The frame is filled once its height is known, under what it holds.
  list->ChannelsSplit(2);
  list->ChannelsSetCurrent(1);
  ImGui::SetCursorScreenPos(ImVec2(start.x + margin, start.y + margin));
  ImGui::BeginGroup();
  const FieldsOnCardFill fields(palette);
  const std::string_view done = i18n::tr("Done"), reset = i18n::tr("Reset to printer defaults");
  {
    // The block ends the heading's font before the button widths are measured, so those are taken
    // in the font the buttons are drawn in.
    const theme::FontScope heading(theme::semibold(13));
    widgets.field_label(i18n::tr("Printer properties"));
  }
  const ImGuiStyle& style = ImGui::GetStyle();
  // Both buttons and the spacing between them, so that they end at the inner right edge. SameLine
  // counts its offset from the left of the group: with an inner width of 450 and 200 for the
  // buttons, they start at 250.
  const float buttons = Widgets::button_width(done) + Widgets::button_width(reset) + style.ItemSpacing.x;
  ImGui::SameLine(inner - buttons);
  // The frame is still drawn to its end in this pass and is gone in the next. The picked values
  // are kept.
  if (widgets.button(done)) settings.show_driver_options = false;
  ImGui::SameLine();
  // Emptying the stored values is the whole reset, as driver_group then falls back to the
  // defaults. The button is enabled only while there is something to clear.
  if (widgets.button(reset, !settings.driver_values.empty())) settings.driver_values.clear();
  // A list fetched for another printer does not count, so after a change of printer the old
  // options are not offered for the new one.
  const bool listed = settings.driver_options && settings.driver_options_printer == settings.printer;
  if (!listed) {
    widgets.label(i18n::tr(settings.driver_options_loading ? "Looking for the printer's options\u2026"
                                                           : "The printer's options could not be listed."));
  } else if (settings.driver_options->empty()) {
    widgets.label(i18n::tr("This printer offers no settings of its own."));
  } else {
    // Groups in the order the driver first names them.
    std::vector<std::pair<std::string, std::vector<const print::PrinterOption*>>> groups;
    for (const print::PrinterOption& option : *settings.driver_options) {
      // A linear search over a vector keeps first-seen order, which a sorted map would lose.
      // Options of groups A, B, A give A with two options, then B with one.
      auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == option.group; });
      if (group == groups.end()) {
        groups.emplace_back(option.group, std::vector<const print::PrinterOption*>{});
        group = std::prev(groups.end());
      }
      // Points into settings.driver_options, so that list must stay unchanged until the groups are
      // drawn.
      group->second.push_back(&option);
    }
    // The 4 added are the cell padding of 2 above and 2 below that driver_group sets; the two must
    // be changed together.
    const float row = ImGui::GetFrameHeight() + ui_scale::px(4);
    // A group without a name gets no heading line, so it is not counted.
    const std::size_t headings = static_cast<std::size_t>(
        std::count_if(groups.begin(), groups.end(), [](const auto& g) { return !g.first.empty(); }));
    // Five options in two named groups ask for seven rows and a little slack. The child takes that
    // height up to 240 scaled units and scrolls beyond it.
    const float wanted = row * static_cast<float>(settings.driver_options->size() + headings) + ui_scale::px(4);
    ImGui::BeginChild("driver-options", ImVec2(inner, std::min(wanted, ui_scale::px(240))));
    for (std::size_t i = 0; i < groups.size(); ++i) {
      if (!groups[i].first.empty()) widgets.label(groups[i].first);
      driver_group(widgets, settings, groups[i].second, i);
    }
    ImGui::EndChild();
  }
  ImGui::EndGroup();
  // Directly after EndGroup the last item is the whole group, so its lower edge gives the height
  // of what was drawn.
  const ImVec2 end(start.x + width, ImGui::GetItemRectMax().y + margin);
  // Channel 0 is merged beneath channel 1, which puts the fill behind the text and buttons already
  // drawn.
  list->ChannelsSetCurrent(0);
  list->AddRectFilled(start, end, theme::packed(palette.hover_fill), ui_scale::px(6));
  list->ChannelsMerge();
  // Moves below the frame's bottom margin. The Dummy then submits an item there, so that the
  // layout counts the frame's full width and height and the next row starts under it.
  ImGui::SetCursorScreenPos(ImVec2(start.x, end.y));
  ImGui::Dummy(ImVec2(width, 0));
}

// Draws the choice of pages, the range field and the subset options. The radio for selected pages
// appears only when there is a selection.
void pages_rows(Widgets& widgets, PrintSettings& settings, std::size_t page_count, const theme::Palette& palette) {
  ImGui::Dummy(ImVec2(0, ui_scale::px(6)));
  widgets.section_heading("Pages to Print", palette);
  radios(widgets, settings.page_choice, {"All", "Current page", "Pages"});
  ImGui::SameLine();
  // Read after the radios, so a click on Pages enables the field in the same frame. The one
  // constant governs both BeginDisabled and EndDisabled, which must stay paired.
  const bool ranged = settings.page_choice == PageChoice::Pages;
  if (!ranged) ImGui::BeginDisabled();
  // For a document of 12 pages the string built here is "1-12". The typed range is kept while
  // another choice is active.
  widgets.text_input("##range", settings.range_text, false, "1-" + std::to_string(page_count),
                     {.width = ui_scale::px(110)});
  if (!ranged) ImGui::EndDisabled();
  if (!settings.selected_pages.empty()) {
    const std::string label =
        std::string(i18n::tr("Selected pages")) + " (" + std::to_string(settings.selected_pages.size()) + ")";
    if (widgets.radio(label, settings.page_choice == PageChoice::SelectedPages)) {
      settings.page_choice = PageChoice::SelectedPages;
    }
  }
  widgets.field_label(i18n::tr("More options:"));
  ImGui::SameLine();
  choice(widgets, "##subset", settings.subset, {"All pages in range", "Odd pages only", "Even pages only"},
         ui_scale::px(150));
  ImGui::SameLine();
  widgets.checkbox(i18n::tr("Reverse pages"), settings.reverse);
}

// A label and its control on one line.
void labelled(Widgets& widgets, const char* text) {
  widgets.field_label(i18n::tr(text));
  ImGui::SameLine();
}

// The tab's position is cast to LayoutMode, so the names must stand in the order of its
// enumerators.
void layout_tabs(Widgets& widgets, PrintSettings& settings, const theme::Palette& palette) {
  static constexpr const char* kTabs[] = {"Size", "Poster", "Multiple", "Booklet"};
  for (std::size_t tab = 0; tab < std::size(kTabs); ++tab) {
    if (tab > 0) ImGui::SameLine(0, ui_scale::px(4));
    const auto mode = static_cast<LayoutMode>(tab);
    // A click on the tab already active is ignored, which keeps the preview on its current sheet.
    // A new mode can give a different number of sheets, so it starts again at the first.
    if (widgets.underline_tab(i18n::tr(kTabs[tab]), settings.layout_mode == mode, palette) &&
        settings.layout_mode != mode) {
      settings.layout_mode = mode;
      settings.sheet_index = 0;
    }
  }
  ImGui::Dummy(ImVec2(0, ui_scale::px(4)));
}

// The tabs are drawn before the switch, so a click on one brings up its fields in the same frame.
// The orientation and content rows after the switch are shared by the four modes.
void layout_rows(Widgets& widgets, PrintSettings& settings, const theme::Palette& palette, float width) {
  ImGui::Dummy(ImVec2(0, ui_scale::px(6)));
  widgets.section_heading("Page Sizing & Handling", palette);
  layout_tabs(widgets, settings, palette);
  switch (settings.layout_mode) {
    case LayoutMode::Size: {
      // Taken before the radios, so the scale field follows a click on Custom, or away from it,
      // one frame later.
      const bool custom = settings.size_choice == SizeChoice::Custom;
      radios(widgets, settings.size_choice, {"Fit", "Actual size", "Shrink oversized pages"});
      if (widgets.radio(i18n::tr("Custom scale:"), custom)) settings.size_choice = SizeChoice::Custom;
      ImGui::SameLine();
      widgets.number("##custom-scale", settings.custom_scale, 1, 1000, ui_scale::px(80), custom);
      break;
    }
    case LayoutMode::Poster:
      labelled(widgets, "Tile scale:");
      widgets.number("##tile-scale", settings.tile_scale, 10, 1000, ui_scale::px(80));
      ImGui::SameLine();
      labelled(widgets, "Overlap:");
      widgets.number("##overlap", settings.overlap, 0, 144, ui_scale::px(80));
      ImGui::SameLine();
      widgets.checkbox(i18n::tr("Cut marks"), settings.cut_marks);
      break;
    case LayoutMode::Multiple: {
      labelled(widgets, "Pages per sheet:");
      std::vector<std::string> counts;
      // The combo works on positions but the setting holds the count itself. A count missing from
      // the table shows as the first entry and is kept until the user picks one.
      std::size_t index = 0;
      for (std::size_t i = 0; i < kPagesPerSheet.size(); ++i) {
        counts.push_back(std::to_string(kPagesPerSheet[i]));
        if (kPagesPerSheet[i] == settings.pages_per_sheet) index = i;
      }
      if (widgets.combo("##per-sheet", counts, index, ui_scale::px(60)))
        settings.pages_per_sheet = kPagesPerSheet[index];
      ImGui::SameLine();
      labelled(widgets, "Page order:");
      choice(widgets, "##order", settings.page_order,
             {"Horizontal", "Horizontal reversed", "Vertical", "Vertical reversed", "Cut and stack"},
             ui_scale::px(150));
      widgets.checkbox(i18n::tr("Print page border"), settings.page_border);
      ImGui::SameLine();
      widgets.checkbox(i18n::tr("Auto-rotate pages"), settings.auto_rotate);
      if (settings.page_order == print::PageOrder::CutAndStack) {
        // The wrap position is an x within the window, not a width, so the column's width is added
        // to the cursor's own position.
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
        widgets.label(
            i18n::tr("Print single-sided. Keep the sheets in order, cut at the marks, then stack the piles "
                     "left to right, top to bottom."));
        ImGui::PopTextWrapPos();
      }
      break;
    }
    case LayoutMode::Booklet:
      labelled(widgets, "Booklet subset:");
      choice(widgets, "##booklet", settings.booklet_subset, {"Both sides", "Front side only", "Back side only"},
             ui_scale::px(130));
      ImGui::SameLine();
      labelled(widgets, "Binding:");
      choice(widgets, "##binding", settings.binding, {"Left", "Right"}, ui_scale::px(80));
      break;
  }
  ImGui::Dummy(ImVec2(0, ui_scale::px(6)));
  labelled(widgets, "Orientation:");
  radios(widgets, settings.orientation, {"Auto portrait/landscape", "Portrait", "Landscape"});
  ImGui::Dummy(ImVec2(0, ui_scale::px(6)));
  widgets.section_heading("Comments & Forms", palette);
  choice(widgets, "##content", settings.content,
         {"Document", "Document and markups", "Document and stamps", "Form fields only"}, ui_scale::px(220),
         i18n::tr("Comments & Forms"));
}

// True when the driver options of the chosen printer are to be listed.
bool settings_column(Widgets& widgets, PrintSettings& settings, const theme::Palette& palette, std::size_t page_count,
                     float width) {
  ImGui::BeginGroup();
  // An item of no height holds the group at the full column width, so the preview beside it does
  // not shift when the rows are narrower.
  ImGui::Dummy(ImVec2(width, 0));
  // Kept until the end instead of returned at once, as the rest of the column must still be drawn
  // in this frame.
  const bool list_options = top_grid(widgets, settings);
  if (settings.preferences_error) {
    ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text_muted));
    widgets.label(
        i18n::fill(i18n::tr("Couldn't open the printer's preferences: {e}"), {{"e", *settings.preferences_error}}));
    ImGui::PopStyleColor();
  }
  driver_options_frame(widgets, settings, palette, width);
  pages_rows(widgets, settings, page_count, palette);
  layout_rows(widgets, settings, palette, width);
  ImGui::EndGroup();
  return list_options;
}

// Where the body goes in the room the window leaves the dialog.
struct BodyLayout {
  float width = 0;   // the body's and the button bar's
  float height = 0;  // the body's: it scrolls when its content is taller
  float column = 0;  // the settings column's
  bool stacked = false;
  float shrink = 1;  // the preview's share of its full size
};

// The settings column and the preview side by side, the preview narrower
// where the row is too wide for the room, and under the column once it
// would be less than half its size beside it, the column then no wider
// than the body; the preview also shrinks, down to half, to show whole in
// the body's height. content: the body's height last drawn, 0 before it
// was; top and below: what the dialog takes above and under the body.
BodyLayout body_layout(std::array<float, 2> room, float content, float top, float below) {
  const ImGuiStyle& style = ImGui::GetStyle();
  BodyLayout layout;
  layout.width = std::min(ui_scale::px(kContentWidth), room[0]);
  // Held to at least one row: BeginChild reads a height of zero or less as a request relative to
  // the room left, not as a small size.
  const float most = std::max(room[1] - top - below, ImGui::GetFrameHeight());
  // Before a first measurement the scrollbar is assumed, so its width is set aside.
  const bool scrolls = content <= 0 || content > most;
  const float usable = layout.width - (scrolls ? style.ScrollbarSize : 0);
  // What the column and the gap leave, as a share of the preview's full width. It turns negative
  // in a narrow window, which also selects stacking.
  const float beside = (usable - ui_scale::px(kSettingsWidth + kColumnGap)) / ui_scale::px(kPreviewWidth);
  layout.stacked = beside < kLeastShrink;
  layout.column = layout.stacked ? std::min(ui_scale::px(kSettingsWidth), usable) : ui_scale::px(kSettingsWidth);
  const float across = layout.stacked ? usable / ui_scale::px(kPreviewWidth) : beside;
  // Under the drawing area: the navigation row and the sheet's size.
  const float under = ui_scale::px(2) + 2 * style.ItemSpacing.y + ImGui::GetFrameHeight() + ImGui::GetTextLineHeight();
  // The rows under the drawing keep their size when the preview shrinks, so their height is taken
  // off before the share is worked out.
  const float down = (most - under) / ui_scale::px(kPreviewHeight);
  // The floor of a half applies to the height only. With across 0.9 and down 0.3 the result is
  // 0.5, and the body scrolls; stacked with across 0.4 and down 0.8 it is 0.4, since the width
  // must fit. The clamp keeps the preview from growing past full size.
  layout.shrink = std::clamp(std::min(across, std::max(down, kLeastShrink)), 0.0f, 1.0f);
  layout.height = content > 0 ? std::min(content, most) : most;
  return layout;
}

// Right to left: the primary button at the right end, Cancel before it.
DialogAnswer button_bar(Widgets& widgets, const PrintSettings& settings, const SheetPlan& plan, float right,
                        const theme::Palette& palette) {
  // The label follows the destination: no chosen printer means a PDF.
  const std::string_view primary = settings.printer ? i18n::tr("Print") : i18n::tr("Save as PDF");
  // The primary button needs a valid job and at least one sheet, so a plan that failed at either
  // step in plan_sheets leaves it disabled.
  const Widgets::ClosingButtons pressed =
      widgets.closing_buttons(primary, right, palette, plan.job.ok() && !plan.sheets.empty());
  DialogAnswer answer;
  answer.cancel = pressed.cancel;
  answer.print = pressed.primary;
  return answer;
}

}  // namespace

// The job result is kept even when it failed, so the reader of the plan can tell that case apart.
// A failed layout shows as a valid job with no sheets.
SheetPlan plan_sheets(const PrintSettings& settings, std::span<const print::Size> sizes,
                      std::span<const std::string> labels) {
  SheetPlan plan;
  plan.job = settings.to_job(sizes.size(), labels);
  if (!plan.job.ok()) return plan;
  auto sheets = print::layout_sheets(sizes, plan.job.value());
  if (sheets.ok()) plan.sheets = std::move(sheets).value();
  return plan;
}

// Call it inside the dialog's window with a plan made for the same page sizes. The order matters:
// the title is drawn first because body_layout needs the height it takes, and the button bar is
// placed by the width that layout settles on.
DialogAnswer show_dialog(Widgets& widgets, PrintSettings& settings, const SheetPlan& plan,
                         const theme::Palette& palette, std::span<const print::Size> sizes,
                         const PreviewImages& images) {
  // A change of settings can leave fewer sheets than before, so the index is brought back before
  // the preview uses it. Index 5 with three sheets becomes 2, and without sheets it is 0.
  if (settings.sheet_index >= plan.sheets.size()) {
    settings.sheet_index = plan.sheets.empty() ? 0 : static_cast<std::uint32_t>(plan.sheets.size() - 1);
  }
  // Fields and boxes framed in the palette's colours, so that they show on
  // the dialog's own fill.
  ImGui::PushStyleColor(ImGuiCol_FrameBg, theme::packed(palette.hover_fill));
  ImGui::PushStyleColor(ImGuiCol_Border, theme::packed(palette.border));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, ui_scale::px(1));
  const ImGuiStyle& style = ImGui::GetStyle();
  // Taken before anything is drawn; adding the body's width gives the button bar its right edge.
  const float left = ImGui::GetCursorPosX();
  {
    const theme::FontScope title(theme::semibold(kTitleSize));
    widgets.label(i18n::tr("Print"));
  }
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  // The title and the button bar stay in sight: only the body between
  // them scrolls when the window is too small for all of it.
  ImGuiStorage& storage = *ImGui::GetStateStorage();
  // The storage belongs to the dialog's window and outlives the frame. Both it and the id are
  // fetched before BeginChild, because inside the child they would be the child's own.
  const ImGuiID measured = ImGui::GetID("##print-body-height");
  // The spacing above and below the gap, the gap itself and the height of a button: what must stay
  // free under the body.
  const float below = 2 * style.ItemSpacing.y + ui_scale::px(kButtonGap) + Widgets::pill_size(i18n::tr("Cancel"))[1];
  // The cursor's y includes the window's top padding, which is taken off to leave the height of
  // the title and its gap.
  const BodyLayout layout = body_layout(dialog_content_room(), storage.GetFloat(measured, 0),
                                        ImGui::GetCursorPosY() - style.WindowPadding.y, below);
  ImGui::BeginChild("print-body", ImVec2(layout.width, layout.height), false, ImGuiWindowFlags_HorizontalScrollbar);
  const bool list_options = settings_column(widgets, settings, palette, sizes.size(), layout.column);
  if (layout.stacked) {
    ImGui::Dummy(ImVec2(0, ui_scale::px(kColumnGap)));
  } else {
    ImGui::SameLine(0, ui_scale::px(kColumnGap));
  }
  // Grouped so that the preview's later lines start at its own left edge, beside the column, and
  // not back under it.
  ImGui::BeginGroup();
  sheet_preview(widgets, palette, plan, settings.grayscale, settings.sheet_index, sizes, images, layout.shrink);
  ImGui::EndGroup();
  // The cursor's position counts the scrolled-off part, so this is the full content height
  // wherever the body is scrolled, less the spacing after the last item. It must be read before
  // EndChild, after which the cursor is the dialog's again. The next frame lays out with it.
  storage.SetFloat(measured, ImGui::GetCursorPosY() - style.ItemSpacing.y);
  ImGui::EndChild();
  ImGui::Dummy(ImVec2(0, ui_scale::px(kButtonGap)));
  DialogAnswer answer = button_bar(widgets, settings, plan, left + layout.width, palette);
  // Filled in last, as button_bar returns a fresh answer that knows only its own two buttons.
  answer.list_driver_options = list_options;
  // Undoes the one style variable and two colours pushed at the top; a push added there needs its
  // pop here.
  ImGui::PopStyleVar();
  ImGui::PopStyleColor(2);
  return answer;
}

}  // namespace vl::desktop::print_ui
