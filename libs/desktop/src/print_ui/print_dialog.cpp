/*
 * Draws the print dialog: the settings in a left column, a preview of one sheet with its pager in
 * the right one, and the Cancel and Print buttons below. The widgets write straight into the
 * caller's PrintSettings, while the sheets come from a SheetPlan that plan_sheets computes from
 * those settings beforehand. A change made while drawing therefore shows in the preview once the
 * caller plans again. The dialog does not print; it returns which button was pressed.
 */
#include "desktop/print_ui/print_dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "desktop/i18n.hpp"

namespace vl::desktop::print_ui {
namespace {

// Widths of the two columns and height of the preview, used as they stand without a scale factor.
constexpr float kSettingsWidth = 470;
constexpr float kPreviewWidth = 320;
constexpr float kPreviewHeight = 380;
constexpr ImU32 kPreviewFill = IM_COL32(240, 240, 243, 255);
constexpr ImU32 kSheetLine = IM_COL32(218, 218, 222, 255);
constexpr ImU32 kMessage = IM_COL32(94, 94, 102, 255);

// A choice combo over an enumeration whose values are 0..labels − 1.
template <typename E>
void choice(Widgets& widgets, const char* id, E& value, std::initializer_list<const char*> labels, float width) {
  std::vector<std::string> items;
  for (const char* label : labels) items.emplace_back(i18n::tr(label));
  // The enumerator's value serves as the index into the labels and back, so the labels must keep
  // the enumeration's order.
  std::size_t index = static_cast<std::size_t>(value);
  if (widgets.combo(id, items, index, width)) value = static_cast<E>(index);
}

// A row of radio buttons whose positions are the enumeration's values. A value that has no label
// here leaves all of them unlit, so a choice can be offered by a separate button elsewhere.
template <typename E>
void radios(Widgets& widgets, E& value, std::initializer_list<const char*> labels) {
  std::size_t index = 0;
  for (const char* label : labels) {
    if (index > 0) ImGui::SameLine();
    if (widgets.radio(i18n::tr(label), static_cast<std::size_t>(value) == index)) value = static_cast<E>(index);
    ++index;
  }
}

// The printer is kept by name, and no name means saving as PDF.
void printer_row(Widgets& widgets, PrintSettings& settings) {
  const std::optional<std::string> before = settings.printer;
  std::vector<std::string> items;
  for (const print::Printer& printer : settings.printers) {
    items.push_back(printer.is_default ? i18n::fill(i18n::tr("{name} (default)"), {{"name", printer.name}})
                                       : printer.name);
  }
  items.emplace_back(i18n::tr("Save as PDF"));
  // The last entry is the start value, and a printer with the chosen name replaces it. With two
  // printers the indices 0 and 1 are theirs and 2 is "Save as PDF".
  std::size_t index = items.size() - 1;
  for (std::size_t i = 0; i < settings.printers.size(); ++i) {
    if (settings.printer == settings.printers[i].name) index = i;
  }
  widgets.label(i18n::tr("Printer:"));
  ImGui::SameLine();
  if (widgets.combo("##printer", items, index, 260)) {
    // An index past the printers can only be the added PDF entry, which clears the name.
    settings.printer = index < settings.printers.size() ? std::optional(settings.printers[index].name) : std::nullopt;
  }
  if (settings.printers_loading) {
    ImGui::SameLine();
    widgets.label(i18n::tr("Looking for printers\u2026"));
  }
  ImGui::SameLine();
  // Enabled only with a printer chosen, because the call below dereferences the optional name.
  if (widgets.button(i18n::tr("Properties\u2026"), settings.printer.has_value())) {
    const auto opened = print::spool::open_printer_preferences(*settings.printer);
    settings.preferences_error = opened.ok() ? std::nullopt : std::optional(opened.error().fmt());
  }
  // Compared with the name from before the combo, so picking the same entry again does not count
  // as a choice. The driver options and the error belong to the previous printer and are dropped
  // with it.
  if (settings.printer != before) {
    settings.printer_chosen = true;
    settings.show_driver_options = false;
    settings.preferences_error.reset();
  }
}

void copies_row(Widgets& widgets, PrintSettings& settings) {
  widgets.label(i18n::tr("Copies:"));
  ImGui::SameLine();
  // The number field edits a double; the conversion back cuts off any fraction, so 2.7 is stored
  // as 2. The setting is written only when the field reports a change.
  double copies = settings.copies;
  if (widgets.number("##copies", copies, 1, kMaxDialogCopies, 90)) settings.copies = static_cast<std::uint32_t>(copies);
  ImGui::SameLine();
  widgets.checkbox(i18n::tr("Collate"), settings.collate);
  ImGui::SameLine();
  widgets.checkbox(i18n::tr("Print in grayscale"), settings.grayscale);
  widgets.label(i18n::tr("Two-sided:"));
  ImGui::SameLine();
  choice(widgets, "##duplex", settings.duplex, {"Off", "Flip on long edge", "Flip on short edge"}, 160);
  widgets.label(i18n::tr("Paper:"));
  ImGui::SameLine();
  std::vector<std::string> papers;
  for (const PaperSize& paper : kPapers) papers.emplace_back(paper.label);
  // The setting is a position in kPapers, so reordering that table changes what a stored value
  // means.
  std::size_t paper = settings.paper;
  if (widgets.combo("##paper", papers, paper, 160)) settings.paper = static_cast<std::uint32_t>(paper);
}

void pages_rows(Widgets& widgets, PrintSettings& settings, std::size_t page_count) {
  widgets.label(i18n::tr("Pages to Print"));
  radios(widgets, settings.page_choice, {"All", "Current page", "Pages"});
  ImGui::SameLine();
  ImGui::SetNextItemWidth(110);
  // This test and the one after the field must give the same result, or BeginDisabled and
  // EndDisabled would not pair up; page_choice must not change between them.
  if (settings.page_choice != PageChoice::Pages) ImGui::BeginDisabled();
  widgets.text_input("##range", settings.range_text, false, "1-" + std::to_string(page_count));
  if (settings.page_choice != PageChoice::Pages) ImGui::EndDisabled();
  // Offered only while pages are selected, with their number, as in "Selected pages (3)". It is a
  // button of its own because radios above covers just the three fixed choices.
  if (!settings.selected_pages.empty()) {
    const std::string label =
        std::string(i18n::tr("Selected pages")) + " (" + std::to_string(settings.selected_pages.size()) + ")";
    if (widgets.radio(label, settings.page_choice == PageChoice::SelectedPages)) {
      settings.page_choice = PageChoice::SelectedPages;
    }
  }
  widgets.label(i18n::tr("More options:"));
  ImGui::SameLine();
  choice(widgets, "##subset", settings.subset, {"All pages in range", "Odd pages only", "Even pages only"}, 150);
  ImGui::SameLine();
  widgets.checkbox(i18n::tr("Reverse pages"), settings.reverse);
}

void layout_rows(Widgets& widgets, PrintSettings& settings) {
  widgets.label(i18n::tr("Page Sizing & Handling"));
  const LayoutMode before = settings.layout_mode;
  radios(widgets, settings.layout_mode, {"Size", "Poster", "Multiple", "Booklet"});
  // Another mode can spread the pages over a different number of sheets, so the preview goes back
  // to the first one.
  if (settings.layout_mode != before) settings.sheet_index = 0;
  switch (settings.layout_mode) {
    case LayoutMode::Size: {
      // Read before the radio buttons, so the scale field follows a click on "Custom scale:" in
      // the next frame. The field stays in place either way and is merely enabled or not, which
      // keeps the row from shifting.
      const bool custom = settings.size_choice == SizeChoice::Custom;
      radios(widgets, settings.size_choice, {"Fit", "Actual size", "Shrink oversized pages", "Custom scale:"});
      ImGui::SameLine();
      widgets.number("##custom-scale", settings.custom_scale, 1, 1000, 80, custom);
      break;
    }
    case LayoutMode::Poster:
      widgets.label(i18n::tr("Tile scale:"));
      ImGui::SameLine();
      widgets.number("##tile-scale", settings.tile_scale, 10, 1000, 80);
      ImGui::SameLine();
      widgets.label(i18n::tr("Overlap:"));
      ImGui::SameLine();
      widgets.number("##overlap", settings.overlap, 0, 144, 80);
      ImGui::SameLine();
      widgets.checkbox(i18n::tr("Cut marks"), settings.cut_marks);
      break;
    case LayoutMode::Multiple: {
      widgets.label(i18n::tr("Pages per sheet:"));
      ImGui::SameLine();
      std::vector<std::string> counts;
      std::size_t index = 0;
      // Finds the position of the current count for the combo, which works on positions and not on
      // the counts themselves. A count that is not in the table shows as the first entry, and the
      // setting stays as it is until something is picked.
      for (std::size_t i = 0; i < kPagesPerSheet.size(); ++i) {
        counts.push_back(std::to_string(kPagesPerSheet[i]));
        if (kPagesPerSheet[i] == settings.pages_per_sheet) index = i;
      }
      if (widgets.combo("##per-sheet", counts, index, 60)) settings.pages_per_sheet = kPagesPerSheet[index];
      ImGui::SameLine();
      widgets.label(i18n::tr("Page order:"));
      ImGui::SameLine();
      choice(widgets, "##order", settings.page_order,
             {"Horizontal", "Horizontal reversed", "Vertical", "Vertical reversed", "Cut and stack"}, 150);
      widgets.checkbox(i18n::tr("Print page border"), settings.page_border);
      ImGui::SameLine();
      widgets.checkbox(i18n::tr("Auto-rotate pages"), settings.auto_rotate);
      // This order needs work by hand after printing, so its instructions appear only while it is
      // chosen.
      if (settings.page_order == print::PageOrder::CutAndStack) {
        widgets.label(
            i18n::tr("Print single-sided. Keep the sheets in order, cut at the marks, then stack the piles "
                     "left to right, top to bottom."));
      }
      break;
    }
    case LayoutMode::Booklet:
      widgets.label(i18n::tr("Booklet subset:"));
      ImGui::SameLine();
      choice(widgets, "##booklet", settings.booklet_subset, {"Both sides", "Front side only", "Back side only"}, 130);
      ImGui::SameLine();
      widgets.label(i18n::tr("Binding:"));
      ImGui::SameLine();
      choice(widgets, "##binding", settings.binding, {"Left", "Right"}, 80);
      break;
  }
  widgets.label(i18n::tr("Orientation:"));
  ImGui::SameLine();
  radios(widgets, settings.orientation, {"Auto portrait/landscape", "Portrait", "Landscape"});
  widgets.label(i18n::tr("Comments & Forms"));
  choice(widgets, "##content", settings.content,
         {"Document", "Document and markups", "Document and stamps", "Form fields only"}, 220);
}

// The current sheet with numbered placeholders for its pages.
void sheet_preview(Widgets& widgets, PrintSettings& settings, const SheetPlan& plan, std::span<const print::Size> sizes,
                   const PreviewImages& images) {
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  list.AddRectFilled(at, ImVec2(at.x + kPreviewWidth, at.y + kPreviewHeight), kPreviewFill, 6);
  // A failed job shows its error in the preview area. A valid one shows the sheet at sheet_index,
  // and with no sheet there only the grey background remains.
  if (!plan.job.ok()) {
    ImGui::SetCursorScreenPos(ImVec2(at.x + 16, at.y + 16));
    ImGui::PushTextWrapPos(at.x + kPreviewWidth - 16);
    ImGui::PushStyleColor(ImGuiCol_Text, kMessage);
    widgets.label(plan.job.error());
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
  } else if (settings.sheet_index < plan.sheets.size()) {
    const print::Sheet& sheet = plan.sheets[settings.sheet_index];
    const double s = preview_factor(sheet);
    // The sheet is centred in the area, and bottom is the screen height of its lower edge. A sheet
    // of 612 by 792 at a factor of 0.45 is 275.4 by 356.4, which puts left 22.3 from the area's
    // edge and bottom 368.2 below its top.
    const double left = at.x + (kPreviewWidth - sheet.width * s) / 2;
    const double bottom = at.y + (kPreviewHeight + sheet.height * s) / 2;
    // Sheet coordinates grow upwards from the lower left corner and screen coordinates downwards,
    // hence the minus for y. In the example above y = 792 lands at 368.2 - 356.4 = 11.8.
    const auto screen = [&](double x, double y) {
      return ImVec2(static_cast<float>(left + x * s), static_cast<float>(bottom - y * s));
    };
    const ImVec2 top_left = screen(0, sheet.height), bottom_right = screen(sheet.width, 0);
    list.AddRectFilled(top_left, bottom_right, IM_COL32(255, 255, 255, 255));
    list.AddRect(ImVec2(top_left.x - 1, top_left.y - 1), ImVec2(bottom_right.x + 1, bottom_right.y + 1), kSheetLine);
    // Keeps pages that reach past the sheet from painting over the dialog. The outline above lies
    // one pixel outside the sheet and so has to be drawn before this.
    list.PushClipRect(top_left, bottom_right, true);
    for (const print::Placement& placement : sheet.placements) {
      const content::Matrix& m = placement.matrix;
      const cos::Rect& r = placement.clip;
      ImVec2 corners[4];
      float cx = 0, cy = 0;
      // The corners of the clip go round in order: (x0, y0), (x1, y0), (x1, y1), (x0, y1). The
      // fill, the outline and the image quad all need them in sequence, or the shape would cross
      // itself.
      const double xs[4] = {r.x0, r.x1, r.x1, r.x0}, ys[4] = {r.y0, r.y0, r.y1, r.y1};
      for (int i = 0; i < 4; ++i) {
        // The matrix takes a corner from the page to the sheet, and screen takes it on to the
        // window. A rotated page works too, as each corner is mapped on its own. The four quarters
        // add up to the centre, where the page number goes.
        corners[i] = screen(m.a * xs[i] + m.c * ys[i] + m.e, m.b * xs[i] + m.d * ys[i] + m.f);
        cx += corners[i].x / 4, cy += corners[i].y / 4;
      }
      const canvas::Texture* image = images.find(placement.page);
      // The page's size is needed for the texture coordinates, so an image without an entry in
      // sizes is passed over and the placeholder is drawn.
      if (image && placement.page < sizes.size()) {
        const print::Size& page = sizes[placement.page];
        const auto uv = [&](int i) {
          // Texture coordinates are fractions of the whole page, so a clip that covers part of it
          // shows just that part. The vertical one is reversed because image rows run downwards:
          // on a page 600 high, y = 150 gives 1 - 0.25 = 0.75.
          return ImVec2(static_cast<float>(xs[i] / page.width), static_cast<float>(1 - ys[i] / page.height));
        };
        // The tint multiplies the image's colours: white leaves them unchanged, and the grey one
        // darkens them slightly and evenly.
        const ImU32 tint = settings.grayscale ? IM_COL32(235, 235, 235, 255) : IM_COL32(255, 255, 255, 255);
        list.AddImageQuad(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(image->id)), corners[0], corners[1],
                          corners[2], corners[3], uv(0), uv(1), uv(2), uv(3), tint);
        continue;
      }
      // Without an image the page is a light quad with its number in the middle; pages count from
      // 0 inside and from 1 on screen.
      list.AddConvexPolyFilled(corners, 4, IM_COL32(245, 245, 245, 255));
      list.AddPolyline(corners, 4, IM_COL32(180, 180, 180, 255), ImDrawFlags_Closed, 0.5f);
      const std::string number = std::to_string(placement.page + 1);
      const ImVec2 size = ImGui::CalcTextSize(number.c_str());
      list.AddText(ImVec2(cx - size.x / 2, cy - size.y / 2), IM_COL32(120, 120, 120, 255), number.c_str());
    }
    for (const cos::Rect& border : sheet.borders) {
      // AddRect wants the upper left corner first, and with y growing upwards on the sheet that is
      // (x0, y1).
      list.AddRect(screen(border.x0, border.y1), screen(border.x1, border.y0), IM_COL32(0, 0, 0, 255), 0, 0, 0.6f);
    }
    for (const print::Segment& mark : sheet.marks) {
      list.AddLine(screen(mark.x0, mark.y0), screen(mark.x1, mark.y1), IM_COL32(0, 0, 0, 255), 0.6f);
    }
    list.PopClipRect();
  }
  // The area is painted, not laid out: reserve its room in the dialog.
  ImGui::SetCursorScreenPos(at);
  ImGui::Dummy(ImVec2(kPreviewWidth, kPreviewHeight + 2));
  // Enabled only above 0, so the index cannot step below the first sheet.
  if (widgets.button("\u2039##previous-sheet", settings.sheet_index > 0)) --settings.sheet_index;
  ImGui::SameLine();
  widgets.label(sheet_label(settings.sheet_index, plan.sheets.size()));
  ImGui::SameLine();
  // Written as index + 1 < size because size - 1 would wrap round for an empty plan.
  if (widgets.button("\u203a##next-sheet", settings.sheet_index + 1 < plan.sheets.size())) ++settings.sheet_index;
  // The size shown is the first sheet's, whichever sheet is on view.
  if (!plan.sheets.empty()) widgets.label(sheet_size_label(plan.sheets.front()));
}

}  // namespace

// Fails in two ways. If the settings make no job, plan.job holds the error that the preview shows;
// if the layout fails, the job stays good and the sheets stay empty. A caller must therefore check
// both before printing.
SheetPlan plan_sheets(const PrintSettings& settings, std::span<const print::Size> sizes,
                      std::span<const std::string> labels) {
  SheetPlan plan;
  plan.job = settings.to_job(sizes.size(), labels);
  if (!plan.job.ok()) return plan;
  auto sheets = print::layout_sheets(sizes, plan.job.value());
  if (sheets.ok()) plan.sheets = std::move(sheets).value();
  return plan;
}

// The index counts from 0 and the label from 1: index 0 of 3 reads "Sheet 1 of 3".
std::string sheet_label(std::size_t index, std::size_t count) {
  if (count == 0) return std::string(i18n::tr("No sheets"));
  return i18n::fill(i18n::tr("Sheet {s} of {n}"), {{"s", std::to_string(index + 1)}, {"n", std::to_string(count)}});
}

// Sheets are measured in points, 72 to the inch, so 612 by 792 reads "8.50 × 11.00 in".
std::string sheet_size_label(const print::Sheet& sheet) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f \u00d7 %.2f in", sheet.width / 72, sheet.height / 72);
  return text;
}

DialogAnswer show_dialog(Widgets& widgets, PrintSettings& settings, const SheetPlan& plan,
                         std::span<const print::Size> sizes, const PreviewImages& images) {
  // The plan may have shrunk since the last frame. Index 5 with 3 sheets left becomes 2, and with
  // none it becomes 0. This comes before the preview, which uses the index.
  if (settings.sheet_index >= plan.sheets.size()) {
    settings.sheet_index = plan.sheets.empty() ? 0 : static_cast<std::uint32_t>(plan.sheets.size() - 1);
  }
  widgets.label(i18n::tr("Print"));
  ImGui::BeginGroup();
  ImGui::PushItemWidth(kSettingsWidth);
  printer_row(widgets, settings);
  if (settings.preferences_error) {
    widgets.label(
        i18n::fill(i18n::tr("Couldn't open the printer's preferences: {e}"), {{"e", *settings.preferences_error}}));
  }
  copies_row(widgets, settings);
  pages_rows(widgets, settings, sizes.size());
  layout_rows(widgets, settings);
  ImGui::PopItemWidth();
  ImGui::EndGroup();
  // The preview column starts at 470 + 24 = 494, whatever width the settings really took.
  ImGui::SameLine(kSettingsWidth + 24);
  ImGui::BeginGroup();
  sheet_preview(widgets, settings, plan, sizes, images);
  ImGui::EndGroup();

  DialogAnswer answer;
  // Both parts are needed, since a failed layout leaves a valid job without sheets.
  const bool printable = plan.job.ok() && !plan.sheets.empty();
  answer.cancel = widgets.button(i18n::tr("Cancel"));
  ImGui::SameLine();
  // The button names what will happen: with no printer chosen the job is saved as a PDF.
  answer.print = widgets.button(settings.printer ? i18n::tr("Print") : i18n::tr("Save as PDF"), printable);
  return answer;
}

}  // namespace vl::desktop::print_ui
