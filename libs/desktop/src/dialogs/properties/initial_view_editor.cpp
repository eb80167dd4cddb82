/*
 * Draws the rows that edit how a document first opens and writes each change straight into the
 * caller's InitialView. initial_view_rows() lays out headings and rows and leaves the controls to
 * small helpers, which read the current value, draw it and store a new one when the control
 * reports a change. The combo boxes convert between enum values and list positions through paired
 * arrays, so the order of those arrays is part of the logic. binding_language_rows() does the same
 * for the binding edge and the language. Both add rows to a table the caller must already have
 * begun.
 */
#include "initial_view_editor.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>

#include "base/utf8.hpp"
#include "core/path_choice.hpp"
#include "desktop/i18n.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "property_rows.hpp"

namespace vl::desktop::dialogs {
namespace {

using organize::view::InitialView;
using organize::view::Magnification;
using organize::view::PageLayout;
using organize::view::PageMode;

// The widths are unscaled; each passes through ui_scale::px() where it is used.
constexpr float kComboWidth = 260;
constexpr float kPageFieldWidth = 70;
constexpr float kLanguageWidth = 160;
constexpr float kHeadingText = 12.5f;

// Must stay in the order of the texts in navigation_combo(), since the picked position is looked
// up here.
constexpr std::array<PageMode, 5> kModes = {PageMode::UseNone, PageMode::UseOutlines, PageMode::UseThumbs,
                                            PageMode::UseAttachments, PageMode::UseOC};
constexpr std::array<PageLayout, 7> kLayouts = {
    PageLayout::Default,       PageLayout::SinglePage,   PageLayout::OneColumn,     PageLayout::TwoPageLeft,
    PageLayout::TwoColumnLeft, PageLayout::TwoPageRight, PageLayout::TwoColumnRight};
// Entry i names kLayouts[i]; a layout added to one array needs its label at the same place in the
// other.
constexpr std::array<std::string_view, 7> kLayoutLabels = {"Default",
                                                           "Single Page",
                                                           "Single Page Continuous",
                                                           "Two-Up (Facing)",
                                                           "Two-Up Continuous (Facing)",
                                                           "Two-Up (Cover Page)",
                                                           "Two-Up Continuous (Cover Page)"};
constexpr std::array<Magnification::Kind, 6> kZoomKinds = {
    Magnification::Kind::Default,  Magnification::Kind::ActualSize, Magnification::Kind::FitPage,
    Magnification::Kind::FitWidth, Magnification::Kind::FitHeight,  Magnification::Kind::FitVisible};
// Paired with kZoomKinds by position, like the layout labels.
constexpr std::array<std::string_view, 6> kZoomLabels = {"Default",   "Actual Size", "Fit Page",
                                                         "Fit Width", "Fit Height",  "Fit Visible"};
// Listed after the named zooms in the combo box, so the first of these has position 6 there.
constexpr std::array<double, 5> kPercents = {50, 75, 125, 150, 200};

template <typename T, std::size_t N>
std::size_t index_of(const std::array<T, N>& values, T value) {
  // Gives N for a value that is not in the array. The text functions test for that before they
  // index, and a combo box then starts with no listed item picked.
  return static_cast<std::size_t>(std::find(values.begin(), values.end(), value) - values.begin());
}

std::string percent_text(double percent) { return number_text(percent, 2, "%"); }

void heading_row(Widgets& widgets, std::string_view english) {
  // Fills just the first column; the next row starts afresh, so the second cell stays empty.
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  const theme::FontScope heading(theme::semibold(kHeadingText));
  widgets.label(i18n::tr(english));
}

// A row of a plain label and the control the caller draws after it.
void control_row(Widgets& widgets, std::string_view english) {
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  // An empty label still uses up the first column, which keeps the control lined up with those of
  // the other rows.
  if (!english.empty()) widgets.label(i18n::tr(english));
  ImGui::TableNextColumn();
}

void navigation_combo(Widgets& widgets, InitialView& view) {
  const std::vector<std::string> items = translated({"Page Only", "Bookmarks Panel and Page", "Pages Panel and Page",
                                                     "Attachments Panel and Page", "Layers Panel and Page"});
  std::size_t index = index_of(kModes, view.page_mode);
  // The closed box has its own text: for UseOutlines it reads "Bookmarks", while the open list
  // says "Bookmarks Panel and Page".
  if (widgets.combo("##iv-nav", items, index, ui_scale::px(kComboWidth), {}, {},
                    navigation_closed_text(view.page_mode))) {
    // Assigned only after a pick, so a stored mode that the list does not offer survives being
    // shown.
    view.page_mode = kModes[index];
  }
}

void layout_combo(Widgets& widgets, InitialView& view) {
  std::vector<std::string> items;
  for (const std::string_view label : kLayoutLabels) items.emplace_back(i18n::tr(label));
  std::size_t index = index_of(kLayouts, view.page_layout);
  // An unlisted layout reads "Default" while closed, yet the stored value changes only on a pick.
  if (widgets.combo("##iv-layout", items, index, ui_scale::px(kComboWidth), {}, {}, layout_text(view.page_layout))) {
    view.page_layout = kLayouts[index];
  }
}

void magnification_combo(Widgets& widgets, InitialView& view) {
  std::vector<std::string> items;
  for (const std::string_view label : kZoomLabels) items.emplace_back(i18n::tr(label));
  // Positions 0 to 5 are the named zooms and 6 to 10 the percentages, an order that the lookups
  // below count on.
  for (const double percent : kPercents) items.push_back(percent_text(percent));
  const Magnification& zoom = view.magnification;
  // A stored percentage the list does not offer is shown but not picked.
  std::size_t index = items.size();
  if (zoom.kind != Magnification::Kind::Percent) {
    index = index_of(kZoomKinds, zoom.kind);
  } else if (const auto found = std::find(kPercents.begin(), kPercents.end(), zoom.percent); found != kPercents.end()) {
    // A stored 125 is entry 2 of kPercents and so position 8; when it is picked, 8 - 6 leads back
    // to entry 2. The match is exact, so 125.5 stays unpicked.
    index = kZoomKinds.size() + static_cast<std::size_t>(found - kPercents.begin());
  }
  if (!widgets.combo("##iv-mag", items, index, ui_scale::px(kComboWidth), {}, {}, magnification_closed_text(zoom)))
    return;
  // A named zoom keeps the stored percentage, as the tool that sets the
  // initial view does.
  view.magnification = index < kZoomKinds.size()
                           ? Magnification{kZoomKinds[index], zoom.percent}
                           : Magnification{Magnification::Kind::Percent, kPercents[index - kZoomKinds.size()]};
}

void open_page_input(Widgets& widgets, InitialView& view, std::uint64_t page_count) {
  // At least 1, so the field's range is not turned inside out for a document without pages.
  const double last = static_cast<double>(std::max<std::uint64_t>(page_count, 1));
  // The record counts pages from 0 and the field from 1. A stored page past the end is shown as
  // the last one: 41 in a document of 10 pages shows 10, and the record keeps 41 until the field
  // is edited.
  double page = std::min(static_cast<double>(view.page) + 1, last);
  const Widgets::DragNumber style{
      .min = 1, .max = last, .speed = 0.1, .decimals = 0, .suffix = {}, .width = ui_scale::px(kPageFieldWidth)};
  if (widgets.drag_number(i18n::tr("Open to page"), page, style)) {
    // Clamped before the subtraction, because a typed 0 would otherwise wrap round in the unsigned
    // page number; here it becomes page 1, stored as 0.
    view.page = static_cast<std::uint64_t>(std::clamp(page, 1.0, last)) - 1;
  }
  ImGui::SameLine();
  widgets.label(i18n::fill(i18n::tr("of {pages}"), {{"pages", std::to_string(page_count)}}));
}

// Each control takes enabled itself, so this needs no disabled block around it, unlike the combo
// boxes.
void window_options(Widgets& widgets, InitialView& view, bool enabled) {
  widgets.checkbox(i18n::tr("Resize window to initial page"), view.fit_window, enabled);
  widgets.checkbox(i18n::tr("Center window on screen"), view.center_window, enabled);
  widgets.checkbox(i18n::tr("Open in Full Screen mode"), view.full_screen, enabled);
  widgets.label(i18n::tr("Show:"));
  ImGui::SameLine();
  // Two radio buttons share one flag, each writing its own value. The second reads the flag after
  // the first may have changed it, so both agree within the frame.
  if (widgets.radio(i18n::tr("File Name"), !view.display_title, enabled)) view.display_title = false;
  ImGui::SameLine();
  if (widgets.radio(i18n::tr("Document Title"), view.display_title, enabled)) view.display_title = true;
}

void interface_options(Widgets& widgets, InitialView& view, bool enabled) {
  widgets.checkbox(i18n::tr("Hide menu bar"), view.hide_menubar, enabled);
  widgets.checkbox(i18n::tr("Hide toolbars"), view.hide_toolbar, enabled);
  widgets.checkbox(i18n::tr("Hide window controls"), view.hide_window_ui, enabled);
}

}  // namespace

// UseNone and any mode without a case of its own end at the last line, so the box is never blank.
std::string navigation_closed_text(PageMode mode) {
  switch (mode) {
    case PageMode::UseOutlines: return std::string(i18n::tr("Bookmarks"));
    case PageMode::UseThumbs: return std::string(i18n::tr("Pages Panel and Page"));
    case PageMode::UseAttachments: return std::string(i18n::tr("Attachments"));
    case PageMode::UseOC: return std::string(i18n::tr("Layers"));
    case PageMode::UseNone: break;
  }
  return std::string(i18n::tr("Page Only"));
}

std::string layout_text(PageLayout layout) {
  const std::size_t index = index_of(kLayouts, layout);
  // A layout missing from kLayouts has an index past the labels and is shown as "Default".
  return std::string(i18n::tr(index < kLayoutLabels.size() ? kLayoutLabels[index] : kLayoutLabels[0]));
}

std::string magnification_closed_text(const Magnification& zoom) {
  // Percent comes first because kZoomKinds does not hold it; the lookup below would call it
  // "Default".
  if (zoom.kind == Magnification::Kind::Percent) return percent_text(zoom.percent);
  const std::size_t index = index_of(kZoomKinds, zoom.kind);
  return std::string(i18n::tr(index < kZoomLabels.size() ? kZoomLabels[index] : kZoomLabels[0]));
}

// Text of nothing but blanks counts as no language, and "  en-US " gives "en-US".
std::optional<std::string> typed_language(std::string_view text) {
  const std::string_view trimmed = base::utf8::trim(text);
  return trimmed.empty() ? std::nullopt : std::optional<std::string>(trimmed);
}

void initial_view_rows(Widgets& widgets, InitialView& view, std::uint64_t page_count, bool enabled) {
  heading_row(widgets, "Layout and Magnification");
  // Covers the combo boxes and the page field, which are not passed enabled. The matching end
  // below has the same condition, as the toolkit needs the two calls in pairs.
  if (!enabled) ImGui::BeginDisabled();
  control_row(widgets, "Navigation tab");
  navigation_combo(widgets, view);
  control_row(widgets, "Page layout");
  layout_combo(widgets, view);
  control_row(widgets, "Magnification");
  magnification_combo(widgets, view);
  control_row(widgets, "Open to page");
  open_page_input(widgets, view, page_count);
  if (!enabled) ImGui::EndDisabled();
  heading_row(widgets, "Window Options");
  // One row holds the whole group: the controls after it stack up in the second column.
  control_row(widgets, {});
  window_options(widgets, view, enabled);
  heading_row(widgets, "User Interface Options");
  control_row(widgets, {});
  interface_options(widgets, view, enabled);
}

// language is the text being edited, held by the caller between frames; view.language receives its
// trimmed form.
void binding_language_rows(Widgets& widgets, InitialView& view, std::string& language, bool enabled,
                           const theme::Palette& palette) {
  row_label(widgets, "Binding", palette);
  if (widgets.radio(i18n::tr("Left Edge"), !view.right_to_left, enabled)) view.right_to_left = false;
  ImGui::SameLine();
  if (widgets.radio(i18n::tr("Right Edge"), view.right_to_left, enabled)) view.right_to_left = true;
  row_label(widgets, "Language", palette);
  if (!enabled) ImGui::BeginDisabled();
  // The copy is how an edit is noticed, since the input's own result is not used.
  const std::string before = language;
  widgets.text_input("##language", language, false, i18n::tr("e.g. en-US"),
                     {.width = ui_scale::px(kLanguageWidth), .name = i18n::tr("Language")});
  // Only an edit writes to the view, so merely showing the row leaves the stored language as it
  // was. The field keeps blanks while the user types, and emptying it removes the language.
  if (language != before) view.language = typed_language(language);
  if (!enabled) ImGui::EndDisabled();
}

}  // namespace vl::desktop::dialogs
