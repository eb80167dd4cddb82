/*
 * Draws the inside of the marks dialog: the settings for the chosen kind, the page range, and the
 * preview with its notes. Widgets write straight into the MarksState passed in, and a "Browse"
 * press is returned to the caller rather than handled here. Rows are laid out against row_right(),
 * moving an item to a new line when it does not fit. The preview shows the worker's picture when
 * one exists; until then a white page is drawn with the mark painted over it from the same state.
 */
#include "marks_ui.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "desktop/color_swatches.hpp"
#include "desktop/i18n.hpp"
#include "desktop/text_fit.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "shared/page_range_row.hpp"
#include "shared/row_wrap.hpp"

namespace vl::desktop::marks_ui {
namespace {

using ui_scale::px;

constexpr float kNumberWidth = 64;
constexpr float kBoxWidth = 220;
constexpr float kBoxHeight = 40;
constexpr float kComboWidth = 150;
constexpr float kSliderWidth = 160;
constexpr std::uint32_t kOutlineGrey = IM_COL32(160, 160, 160, 255);
constexpr float kFileNameSize = 10;
constexpr float kSmallestText = 5;
constexpr float kNoteText = 11.5f;

// A negative distance asks for the toolkit's default spacing; others are scaled to the interface
// size.
void same_line(float points = -1) { ImGui::SameLine(0, points < 0 ? -1 : px(points)); }

// Where the body's rows end (window x): what the dialog laid it out to,
// and no further than the window shows of it.
float row_right() { return std::min(Widgets::content_right(), Widgets::shown_right()); }

// How wide a label and the field after it are.
float labelled_width(std::string_view label, float field) {
  // Measured on the translated label, since that is what gets drawn.
  return Widgets::label_width(i18n::tr(label)) + ImGui::GetStyle().ItemSpacing.x + field;
}

void space(float points) { ImGui::Dummy(ImVec2(0, px(points))); }

// A number field after its label, held to min..max.
bool labelled_number(Widgets& widgets, std::string_view label, std::string_view id, double& value,
                     const Widgets::DragNumber& style) {
  widgets.field_label(i18n::tr(label));
  same_line();
  // The translated label is part of the widget's id. The four margin fields share "hf-margin" and
  // differ only by their label, so a translation has to keep the sides distinct.
  return widgets.drag_number(std::string(i18n::tr(label)) + "##" + std::string(id), value, style);
}

// A share 0..1 edited as a percentage.
void percent_slider(Widgets& widgets, std::string_view label, std::string_view id, double& share, double min) {
  double shown = share * 100;
  // The share is written back only on an edit, so drawing alone never changes it by rounding. The
  // minimum is in percent: 5 means a share of 0.05.
  if (labelled_number(widgets, label, id, shown, {min, 100, 1, 0, "%", px(kSliderWidth)})) share = shown / 100;
}

std::vector<std::string> without_brackets(std::span<const std::string_view> macros) {
  std::vector<std::string> shown;
  // One entry for each macro in the same order, so the combo's index also picks the macro to
  // insert.
  for (const std::string_view macro : macros) shown.push_back(preview_text(macro));
  return shown;
}

void header_footer_style_row(Widgets& widgets, const theme::Palette& palette, edit::HeaderFooterOptions& options) {
  const float right = row_right();
  widgets.field_label(i18n::tr("Font: Helvetica"));
  // The width passed to next_in_row is that of the item drawn straight after it; change the two
  // together, or the item wraps at the wrong point.
  next_in_row(labelled_width("Size", px(kNumberWidth)), right, 12);
  labelled_number(widgets, "Size", "hf-size", options.font_size, {4, 72, 0.5, 1, {}, px(kNumberWidth)});
  next_in_row(Widgets::choice_width(i18n::tr("Underline")), right, 12);
  widgets.checkbox(i18n::tr("Underline"), options.underline);
  next_in_row(ImGui::GetFrameHeight(), right, 12);
  colour_button(widgets, palette, "Text colour", options.color);
  // The margins take a row of their own: beside the style they would run
  // past the dialog's width.
  widgets.field_label(i18n::tr("Margins (in)"));
  // The order matches options.margins, where paint_header_footer also reads 0 as top, 1 as bottom,
  // 2 as left and 3 as right.
  constexpr std::string_view kSides[] = {"Top", "Bottom", "Left", "Right"};
  for (std::size_t side = 0; side < options.margins.size(); ++side) {
    next_in_row(labelled_width(kSides[side], px(kNumberWidth)), right, 8);
    // The field edits a copy in inches: 36 points show as 0.5. Margins not edited keep their exact
    // value in points, without the round trip or the clamp.
    double inches = points_to_inches(options.margins[side]);
    if (labelled_number(widgets, kSides[side], "hf-margin", inches,
                        {0, kMaxMarginInches, 0.05, 2, {}, px(kNumberWidth)})) {
      options.margins[side] = inches_to_points(inches);
    }
  }
}

// The colour the toolkit draws the dialog's other labels in.
theme::Colour label_colour() {
  const ImU32 packed = ImGui::GetColorU32(ImGuiCol_Text);
  // The shifts come from the toolkit because the channel order of a packed colour is a build
  // setting there.
  const auto channel = [packed](int shift) { return static_cast<std::uint8_t>((packed >> shift) & 0xFF); };
  return {channel(IM_COL32_R_SHIFT), channel(IM_COL32_G_SHIFT), channel(IM_COL32_B_SHIFT), channel(IM_COL32_A_SHIFT)};
}

void header_footer_boxes(Widgets& widgets, MarksState& state) {
  constexpr std::string_view kNames[] = {"Left Header Text", "Center Header Text", "Right Header Text",
                                         "Left Footer Text", "Center Footer Text", "Right Footer Text"};
  const float padding = px(5);
  // Narrower where three at their width would run past the row's end.
  const float room = row_right() - ImGui::GetCursorPosX();
  // A cell has padding on both sides, so that comes off each third. At an unscaled size, 720 of
  // room leaves 230 and the box keeps its 220; 600 of room leaves 190. The floor of 1 keeps the
  // width positive in a tiny window.
  const float width = std::max(std::min(px(kBoxWidth), room / 3 - 2 * padding), 1.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(padding, px(2)));
  if (ImGui::BeginTable("hf-boxes", 3, ImGuiTableFlags_SizingFixedFit)) {
    // Set each frame: measured from the last frame's boxes, the columns
    // kept their widths from before a change of interface size.
    for (int column = 0; column < 3; ++column) {
      ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, width);
    }
    // Each pass makes two table rows, the names and then the boxes under them, so the boxes line
    // up even when a name is drawn smaller to fit.
    for (std::size_t row = 0; row < 2; ++row) {
      ImGui::TableNextRow();
      for (std::size_t column = 0; column < 3; ++column) {
        ImGui::TableSetColumnIndex(static_cast<int>(column));
        const theme::FontScope small(theme::proportional(11));
        widgets.fitted_label(i18n::tr(kNames[row * 3 + column]), {width, ImGui::GetTextLineHeight()},
                             ImGui::GetFontSize(), label_colour());
      }
      ImGui::TableNextRow();
      for (std::size_t column = 0; column < 3; ++column) {
        ImGui::TableSetColumnIndex(static_cast<int>(column));
        // Boxes 0 to 2 are the header and 3 to 5 the footer, the same order as the stored texts
        // and kNames.
        const std::size_t box = row * 3 + column;
        widgets.text_area("##hf-box" + std::to_string(box), state.header_footer.texts[box], {width, px(kBoxHeight)},
                          false, {}, 0, false, i18n::tr(kNames[box]));
        // This asks about the item drawn last, so it has to follow the text area directly. The
        // target is not cleared when the box loses the keyboard, which lets the insert buttons
        // below know where the user was typing.
        if (ImGui::IsItemActive()) state.insert_target = box;
      }
    }
    // Ended only if it was begun, whereas the style variable was pushed before the test and is
    // popped either way.
    ImGui::EndTable();
  }
  ImGui::PopStyleVar();
}

void header_footer_formats_row(Widgets& widgets, MarksState& state) {
  // Within what the dialog drew and what the window shows of it: at a
  // large interface size the start number goes under the row rather than
  // past the window's edge.
  const float right = row_right();
  const std::vector<std::string> pages = without_brackets(kPageFormats);
  widgets.combo("##hf-page-format", pages, state.page_format, px(kComboWidth), {}, i18n::tr("Page number format"));
  next_in_row(Widgets::button_width(i18n::tr("Insert Page Number")), right);
  // A box being typed in keeps its own copy of the text until it lets go
  // of the keyboard, and would write it back over the macro.
  if (widgets.button(i18n::tr("Insert Page Number"))) {
    // The macro goes to the box last typed in, or to the default one if none has been.
    state.insert_page_number();
    ImGui::ClearActiveID();
  }
  next_in_row(px(kComboWidth), right, 12);
  const std::vector<std::string> dates = without_brackets(kDateFormats);
  widgets.combo("##hf-date-format", dates, state.date_format, px(kComboWidth), {}, i18n::tr("Date format"));
  next_in_row(Widgets::button_width(i18n::tr("Insert Date")), right);
  if (widgets.button(i18n::tr("Insert Date"))) {
    state.insert_date();
    ImGui::ClearActiveID();
  }
  next_in_row(labelled_width("Start page number", px(kNumberWidth)), right, 12);
  // The number field works on a double, so the value passes through a copy. The range of 1 to
  // 999999 fits the 32-bit field it is cast back to.
  double start = state.header_footer.start_number;
  if (labelled_number(widgets, "Start page number", "hf-start", start, {1, 999999, 1, 0, {}, px(kNumberWidth)})) {
    state.header_footer.start_number = static_cast<std::uint32_t>(start);
  }
}

bool starts_as_pdf(const SourceFile& file) {
  // Decided by the content, not the name: an image called scan.pdf gets no page field. Missing
  // bytes, or fewer than four, count as not a PDF.
  constexpr std::string_view kMagic = "%PDF";
  return file.bytes && file.bytes->size() >= kMagic.size() &&
         std::equal(kMagic.begin(), kMagic.end(), file.bytes->begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// "Browse…", the chosen file, its page for a PDF, and the scale of the
// kind's picture; whether "Browse…" was pressed.
bool source_rows(Widgets& widgets, MarksState& state, double& file_scale) {
  // The scale comes in by reference because the watermark and the background each keep their own,
  // while the file and its page are shared between them.
  const bool browse = widgets.button(i18n::tr("Browse\u2026"));
  same_line();
  widgets.label(state.source_file ? std::string_view(state.source_file->name) : i18n::tr("No file chosen"));
  if (state.source_file && starts_as_pdf(*state.source_file)) {
    same_line(12);
    double page = static_cast<double>(state.source_page);
    if (labelled_number(widgets, "Page number", "mark-source-page", page, {1, 9999, 0.25, 0, {}, px(kNumberWidth)})) {
      // The cast drops any fraction: 2.75 becomes page 2.
      state.source_page = static_cast<std::uint64_t>(page);
    }
  }
  percent_slider(widgets, "Scale relative to target page", "mark-file-scale", file_scale, 5);
  return browse;
}

void not_file_choice(Widgets& widgets, MarksState& state, std::string_view label) {
  // Only the flag changes. The chosen file stays in the state, so going back to "File" brings it
  // back.
  if (widgets.radio(i18n::tr(label), !state.source_is_file)) state.source_is_file = false;
}

void file_choice(Widgets& widgets, MarksState& state) {
  if (widgets.radio(i18n::tr("File"), state.source_is_file)) state.source_is_file = true;
}

void watermark_appearance(Widgets& widgets, const theme::Palette& palette, MarksState& state) {
  edit::WatermarkOptions& options = state.watermark;
  // Read once, so that the disabled block below is opened and closed on the same answer.
  const bool text_source = !state.source_is_file;
  widgets.field_label(i18n::tr("Text"));
  same_line();
  if (!text_source) ImGui::BeginDisabled();
  widgets.text_area("##wm-text", options.text, {px(320), ImGui::GetTextLineHeight() * 2 + px(8)}, false,
                    i18n::tr("CONFIDENTIAL"));
  if (!text_source) ImGui::EndDisabled();
  widgets.checkbox(i18n::tr("Fit to page"), state.fit_to_page, text_source);
  same_line(12);
  // A size of 0 is how build_edit says "fit to page", and lies below the field's minimum of 6. A
  // stored 0 therefore becomes 72 before the field shows it.
  if (options.font_size == 0) options.font_size = 72;
  // Taken after the checkbox, so a click on "Fit to page" enables or disables the size field in
  // the same frame.
  const bool sized = !state.fit_to_page;
  widgets.field_label(i18n::tr("Size"));
  same_line();
  if (!sized) ImGui::BeginDisabled();
  widgets.drag_number(std::string(i18n::tr("Size")) + "##wm-size", options.font_size,
                      {6, 300, 1, 0, {}, px(kNumberWidth)});
  if (!sized) ImGui::EndDisabled();
  same_line(12);
  colour_button(widgets, palette, "Watermark colour", options.color);

  widgets.field_label(i18n::tr("Rotation"));
  // The presets and the number field below edit one value. The exact comparison works because a
  // preset stores the very number it is compared with; a rotation of 30 leaves all three
  // unselected.
  const struct {
    double degrees;
    std::string label;
  } presets[] = {{-45, "-45\u00b0"}, {0, std::string(i18n::tr("None"))}, {45, "45\u00b0"}};
  for (const auto& preset : presets) {
    same_line(8);
    if (widgets.radio(preset.label, options.rotation == preset.degrees)) options.rotation = preset.degrees;
  }
  same_line(8);
  widgets.drag_number(std::string(i18n::tr("Rotation")) + "##wm-rotation", options.rotation,
                      {-180, 180, 1, 0, "\u00b0", px(kNumberWidth)});
  percent_slider(widgets, "Opacity", "wm-opacity", options.opacity, 0);
  widgets.field_label(i18n::tr("Location"));
  same_line(8);
  if (widgets.radio(i18n::tr("Appear behind page"), options.behind)) options.behind = true;
  same_line(8);
  if (widgets.radio(i18n::tr("Appear on top of page"), !options.behind)) options.behind = false;
}

// Colours as the painter takes them, the alpha a share of 255.
ImU32 packed_colour(const std::array<double, 3>& colour, double alpha) {
  const std::array<std::uint8_t, 3> rgb = colour_swatch_rgb(colour);
  // The alpha borrows the colour conversion's first channel to get the same rounding: an opacity
  // of 0.5 becomes 128.
  return IM_COL32(rgb[0], rgb[1], rgb[2], colour_swatch_rgb({std::clamp(alpha, 0.0, 1.0), 0, 0})[0]);
}

void centred_text(ImDrawList& list, const theme::Font& font, ImVec2 centre, ImU32 colour, const std::string& text) {
  // Measured with the font and size it is drawn in, and without wrapping, so that half the extent
  // really centres it.
  const ImVec2 size = font.face->CalcTextSizeA(font.size, FLT_MAX, 0, text.c_str());
  list.AddText(font.face, font.size, ImVec2(centre.x - size.x / 2, centre.y - size.y / 2), colour, text.c_str());
}

void paint_header_footer(ImDrawList& list, const edit::HeaderFooterOptions& options, ImVec4 page, float scale) {
  // The page rectangle holds left, top, right and bottom in x, y, z and w. The scale turns PDF
  // points into preview points, so 12-point text at 0.24 would be about 2.9 and is raised to the
  // smallest size of 5.
  const theme::Font font = theme::proportional(std::max(static_cast<float>(options.font_size) * scale, kSmallestText));
  const ImU32 colour = packed_colour(options.color, 1);
  const auto at = [&](std::size_t margin) { return px(static_cast<float>(options.margins[margin]) * scale); };
  for (std::size_t box = 0; box < options.texts.size(); ++box) {
    // Blank boxes are skipped by the same test settings_complete uses.
    if (trimmed(options.texts[box]).empty()) continue;
    const std::string text = preview_text(options.texts[box]);
    const ImVec2 size = font.face->CalcTextSizeA(font.size, FLT_MAX, 0, text.c_str());
    // The margin gives the line the text is centred on, not its upper or lower edge: down from the
    // top for the header, up from the bottom for the footer.
    const float middle = box < 3 ? page.y + at(0) : page.w - at(1);
    // Centred unless the box is in the left or right column. The right column subtracts the text's
    // width so that the text ends at the margin.
    float left = (page.x + page.z - size.x) / 2;
    if (box % 3 == 0) left = page.x + at(2);
    if (box % 3 == 2) left = page.z - at(3) - size.x;
    list.AddText(font.face, font.size, ImVec2(left, middle - size.y / 2), colour, text.c_str());
  }
}

// The text's vertices turned about the page's centre, counter-clockwise
// on screen for a positive angle.
void paint_turned_text(ImDrawList& list, const theme::Font& font, ImVec2 centre, ImU32 colour, const std::string& text,
                       double degrees) {
  // The draw list already holds other shapes. Noting its length before the text is added confines
  // the turn to the text's own vertices.
  const int first = list.VtxBuffer.Size;
  centred_text(list, font, centre, colour, text);
  // Negated because y grows downwards on screen. For 90 degrees c is 0 and s is -1, so a point 10
  // to the right of the centre moves to 10 above it.
  const float radians = static_cast<float>(-degrees * std::numbers::pi / 180);
  const float c = std::cos(radians), s = std::sin(radians);
  for (int i = first; i < list.VtxBuffer.Size; ++i) {
    ImVec2& p = list.VtxBuffer[i].pos;
    const float x = p.x - centre.x, y = p.y - centre.y;
    p = ImVec2(centre.x + x * c - y * s, centre.y + x * s + y * c);
  }
}

void paint_file_box(ImDrawList& list, ImVec2 min, ImVec2 max, const std::string& name) {
  // The line is kept at least one unit thick at small interface sizes.
  list.AddRect(min, max, kOutlineGrey, 0, 0, std::max(1.0f, px(1)));
  centred_text(list, theme::proportional(kFileNameSize), ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2), kOutlineGrey,
               name);
}

void paint_mark_preview(ImDrawList& list, const MarksState& state, MarkKind kind, ImVec4 page, float scale) {
  const ImVec2 centre((page.x + page.z) / 2, (page.y + page.w) / 2);
  // With "File" selected but none chosen yet, the preview falls through to the text or colour.
  const bool from_file = state.source_is_file && state.source_file;
  switch (kind) {
    case MarkKind::HeaderFooter: return paint_header_footer(list, state.header_footer, page, scale);
    case MarkKind::Watermark: {
      if (from_file) {
        // A square stands for the file, since its real proportions are not known here. At a scale
        // of 0.5 on a page 146.8 wide and 190 high, half is 146.8 * 0.5 / 2, about 36.7.
        const float half = std::min(page.z - page.x, page.w - page.y) * static_cast<float>(state.watermark.scale) / 2;
        return paint_file_box(list, ImVec2(centre.x - half, centre.y - half), ImVec2(centre.x + half, centre.y + half),
                              state.source_file->name);
      }
      const std::string text = watermark_preview_text(state.watermark.text);
      // The page's sides are divided by px(1) because the fitted size and its limits are in
      // unscaled points.
      const float size =
          watermark_preview_size(state, text, {(page.z - page.x) / px(1), (page.w - page.y) / px(1)}, scale);
      paint_turned_text(list, theme::proportional(size), centre,
                        packed_colour(state.watermark.color, state.watermark.opacity), text, state.watermark.rotation);
      return;
    }
    case MarkKind::Background: break;
  }
  if (from_file) {
    // A background file is outlined just inside the page edge whatever its scale, so the outline
    // stays apart from the page border.
    const float inset = px(6);
    return paint_file_box(list, ImVec2(page.x + inset, page.y + inset), ImVec2(page.z - inset, page.w - inset),
                          state.source_file->name);
  }
  list.AddRectFilled(ImVec2(page.x, page.y), ImVec2(page.z, page.w),
                     packed_colour(state.background.color, state.background.opacity));
}

// The lines beside the preview: which page it shows and what OK marks.
std::vector<std::string> preview_notes(const MarksState& state, std::uint64_t current_page, std::uint64_t page_count,
                                       std::size_t marked) {
  std::vector<std::string> lines;
  // Pages count from 0 in the code and from 1 in the note.
  lines.push_back(i18n::fill(i18n::tr("Preview: page {p} of {n}"),
                             {{"p", std::to_string(current_page + 1)}, {"n", std::to_string(page_count)}}));
  // The number comes from the resolved range, so it is what OK would mark, whether or not the
  // previewed page is among them.
  lines.push_back(i18n::current().tr_plural(marked, "Applies to {n} page", "Applies to {n} pages"));
  if (state.update) lines.emplace_back(i18n::tr("Replaces the existing one on those pages."));
  return lines;
}

}  // namespace

bool colour_button(Widgets& widgets, const theme::Palette& palette, std::string_view name,
                   std::array<double, 3>& colour, bool enabled) {
  // Built from the untranslated name, so the id stays the same in every language. Buttons that
  // share a window need different names.
  const std::string popup = "colour-" + std::string(name);
  toggle_popup(popup.c_str(), widgets.swatch(i18n::tr(name), colour_swatch_rgb(colour), false, enabled, palette));
  bool changed = false;
  if (ImGui::BeginPopup(popup.c_str())) {
    const content::Rgb current{colour[0], colour[1], colour[2]};
    if (const std::optional<content::Rgb> picked = comments::color_swatches(widgets, name, current, true, palette)) {
      // The popup closes on a pick; until then the colour is left alone, and dismissing the popup
      // changes nothing.
      colour = {picked->red, picked->green, picked->blue};
      changed = true;
      ImGui::CloseCurrentPopup();
    }
    // Called only when BeginPopup returned true, as the toolkit requires.
    ImGui::EndPopup();
  }
  return changed;
}

bool settings_section(Widgets& widgets, const theme::Palette& palette, MarksState& state, MarkKind kind) {
  bool browse = false;
  switch (kind) {
    case MarkKind::HeaderFooter:
      header_footer_style_row(widgets, palette, state.header_footer);
      space(8);
      header_footer_boxes(widgets, state);
      header_footer_formats_row(widgets, state);
      break;
    case MarkKind::Watermark:
      widgets.field_label(i18n::tr("Source"));
      same_line(8);
      not_file_choice(widgets, state, "Text");
      same_line(12);
      file_choice(widgets, state);
      // The file rows come and go with the source flag, which the radios just above may have
      // changed in this same frame.
      if (state.source_is_file) browse = source_rows(widgets, state, state.watermark.scale);
      watermark_appearance(widgets, palette, state);
      break;
    case MarkKind::Background:
      not_file_choice(widgets, state, "From colour");
      same_line(8);
      // The colour can't be edited while a file is the source, but it is kept for the way back.
      colour_button(widgets, palette, "Background colour", state.background.color, !state.source_is_file);
      same_line(12);
      file_choice(widgets, state);
      if (state.source_is_file) browse = source_rows(widgets, state, state.background.scale);
      percent_slider(widgets, "Opacity", "bg-opacity", state.background.opacity, 0);
      break;
  }
  return browse;
}

void page_range_row(Widgets& widgets, MarkPageRange& range, std::uint64_t page_count) {
  desktop::page_range_row(widgets, range, page_count, "mark", row_right());
}

// Measured from the cursor, so it has to be called where the preview row will start. The dialog
// calls it before the row to put the same side into the picture's key, which keeps the drawn
// resolution in step with the shown size.
float preview_side() { return std::max(std::min(px(kPreviewSquare), row_right() - ImGui::GetCursorPosX()), 1.0f); }

void preview_row(Widgets& widgets, const theme::Palette& palette, const MarksState& state, MarkKind kind,
                 std::array<double, 2> page_size, std::uint64_t current_page, std::uint64_t page_count, float side,
                 MarksPreview::Shown picture) {
  const PreviewPage shown = preview_page(page_size[0], page_size[1]);
  // The binary search below needs these pages in ascending order.
  const std::vector<std::uint64_t> marked = range_pages(state.range, page_count);
  // Taken before the Dummy moves the cursor on. The Dummy reserves the square, because shapes
  // added to the draw list take up no layout space themselves.
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(side, side));
  // Window points per point of the square as laid out at its own size.
  const float unit = side / kPreviewSquare;
  // With a side of 210 and the origin at 0, a 612 by 792 page spans about 31.6 to 178.4 across and
  // 10 to 200 down. A side of 105 halves those numbers.
  const ImVec4 page(origin.x + shown.rect[0] * unit, origin.y + shown.rect[1] * unit, origin.x + shown.rect[2] * unit,
                    origin.y + shown.rect[3] * unit);
  // Reports which of three things is on show: no picture yet, one matching the present settings,
  // or an older one still standing in.
  widgets.picture(i18n::tr("Preview"), {page.x, page.y, page.z, page.w},
                  picture.texture == 0 ? "blank"
                  : picture.current    ? "page"
                                       : "stale");
  ImDrawList& list = *ImGui::GetWindowDrawList();
  // Cuts off marks that run past the page. The last argument intersects with the clip already in
  // force, so a page scrolled partly out of the body stays cut there too.
  list.PushClipRect(ImVec2(page.x, page.y), ImVec2(page.z, page.w), true);
  // An older picture is shown as it is, with no mark painted over it, since its own mark would
  // then appear beside the new one.
  if (picture.texture != 0) {
    list.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(picture.texture)), ImVec2(page.x, page.y),
                  ImVec2(page.z, page.w));
  } else {
    list.AddRectFilled(ImVec2(page.x, page.y), ImVec2(page.z, page.w), IM_COL32_WHITE);
    // Only on a page OK marks, as the picture of it would show.
    if (std::ranges::binary_search(marked, current_page))
      paint_mark_preview(list, state, kind, page, shown.scale * unit / px(1));
  }
  // Lifted before the border is drawn, which would otherwise lose the half of its line that lies
  // outside the page.
  list.PopClipRect();
  list.AddRect(ImVec2(page.x, page.y), ImVec2(page.z, page.w), theme::packed(palette.border), 0, 0,
               std::max(1.0f, px(1)));
  const std::vector<std::string> notes = preview_notes(state, current_page, page_count, marked.size());
  const theme::Font small = theme::proportional(kNoteText);
  float widest = 0;
  // Measured in the font the notes are drawn in, before drawing, because where the block goes
  // depends on its widest line.
  for (const std::string& note : notes) widest = std::max(widest, text_width(small, note));
  // Under the preview where the dialog has no room for them beside it.
  next_in_row(widest, row_right(), 12);
  // The group makes the later notes start under the first one. Without it, the second would go
  // back to the left edge of the body.
  ImGui::BeginGroup();
  const theme::FontScope scope(small);
  ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text_muted));
  for (const std::string& note : notes) widgets.label(note);
  ImGui::PopStyleColor();
  ImGui::EndGroup();
}

}  // namespace vl::desktop::marks_ui
