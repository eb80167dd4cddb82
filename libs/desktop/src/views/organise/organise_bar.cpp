/*
 * Draws the organise grid's bar as one row: status text, page controls, zoom, save and close, with
 * a More menu for what has no room. organize_status_bar measures the parts first, lets
 * fit_organise_bar decide what is shown, then draws the status and page controls from the left and
 * the rest up to the right edge. Zoom, save and close write into the view's organise state, while
 * a page edit travels back to the caller through BarFrame::asked. Row and menu share one list of
 * slots, so a control keeps its order and its enabling rule in either place.
 */
#include "organise_bar.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "desktop/i18n.hpp"
#include "desktop/models/organise_state.hpp"
#include "desktop/models/page_toolbar.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop::organise {
namespace {

constexpr float kButtonWidth = 30;
constexpr float kGap = 8;
constexpr std::array<float, 2> kStatusBox{150, 30};
constexpr float kStatusText = 13;
constexpr float kStatusLeast = 48;
constexpr float kPercentWidth = 44;

float px(float points) { return ui_scale::px(points); }

// The bar's one row: each item starts where the last one ended, gap after
// it, centred on the row's middle whatever its height.
struct Row {
  float x;
  float middle;

  void next(float gap, float height) { ImGui::SetCursorScreenPos(ImVec2(x + gap, middle - height / 2)); }
  // Reads the last item's rectangle, so it has to come straight after the item it closes.
  void done() { x = ImGui::GetItemRectMax().x; }
};

// The controls of this frame: the pages toolbar's, in order, with
// "Select pages" before "Move earlier".
struct PagesSlot {
  // Points into the list pages_controls() gives, whose elements therefore have to outlive the
  // slots.
  const PagesControlInfo* control = nullptr;  // none: "Select pages"
  float gap = 0;                              // before it on the row
};

std::vector<PagesSlot> pages_slots() {
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  std::vector<PagesSlot> slots;
  for (const PagesControlInfo& control : pages_controls()) {
    // "Select pages" has no entry in the toolbar's list, so its slot is put in here with a null
    // control.
    if (control.control == PagesControl::MoveEarlier) {
      slots.push_back({nullptr, spacing});
      slots.push_back({&control, px(kGap)});
    } else {
      slots.push_back({&control, spacing});
    }
  }
  return slots;
}

void select_pages_menu(DocView& view, const engine::Document& document, Widgets& widgets) {
  const std::uint64_t count = document.view().pages.size();
  for (const SelectEntry& entry : select_entries()) {
    if (!widgets.menu_item(i18n::tr(entry.label), {})) continue;
    std::vector<std::size_t> pages;
    // An entry without a filter hands on an empty list of pages; the others start from every
    // index, 0 to count - 1, and let the filter narrow it.
    if (entry.filter) {
      std::vector<std::size_t> all(count);
      for (std::size_t i = 0; i < count; ++i) all[i] = i;
      pages = engine::filter_page_indices(document, all, entry.filter->first, entry.filter->second);
    }
    organise_of(view).select_pages(pages, count, view.canvas.current_page);
    ImGui::CloseCurrentPopup();
  }
}

// What one frame's controls read and ask for.
struct BarFrame {
  DocView& view;
  const engine::Document& document;
  Widgets& widgets;
  bool editable;
  // Worked out once at the start of the frame, so whether a control is enabled and what it does
  // rest on the same pages, even if the selection changes while the row is drawn.
  std::vector<std::uint64_t> acted;
  std::string percent;
  // A reference to the caller's local, which lets the const act fill in the result.
  std::optional<engine::Edit>& asked;  // by the control used

  bool enabled(const PagesControlInfo& control) const {
    const std::uint64_t count = document.view().pages.size();
    return editable && count > 0 && pages_control_enabled(control.control, acted, count);
  }
  void act(const PagesControlInfo& control) const {
    asked = leave_request(organise_of(view), pages_control_request(control.control, acted, document.view().pages));
  }
};

void pages_button(const BarFrame& bar, const PagesSlot& slot) {
  if (!slot.control) {
    toggle_popup("##select-pages", bar.widgets.icon_button("square-dashed-mouse-pointer", i18n::tr("Select pages"),
                                                           bar.editable, px(kButtonWidth)));
    // Above its button, as the bar ends at the window's bottom: the toolkit
    // would open it where the pointer is.
    ImGui::SetNextWindowPos(ImGui::GetItemRectMin(), ImGuiCond_Always, ImVec2(0, 1));
    // While the popup is closed BeginPopup drops the position set above, so it does not carry over
    // to the next window.
    if (ImGui::BeginPopup("##select-pages")) {
      select_pages_menu(bar.view, bar.document, bar.widgets);
      ImGui::EndPopup();
    }
    return;
  }
  if (bar.widgets.icon_button(slot.control->icon, i18n::tr(slot.control->tooltip), bar.enabled(*slot.control),
                              px(kButtonWidth))) {
    bar.act(*slot.control);
  }
}

// A changed document that has no path counts as nothing to save here. The Save button and its menu
// entry both ask this, so they agree.
bool has_changes(const engine::Document& document) { return document.changed() && document.path().has_value(); }

// The controls the row has no room for, as the entries of a menu.
void more_menu(const BarFrame& bar, std::span<const PagesSlot> rest, const OrganiseBarFit& fit) {
  for (const PagesSlot& slot : rest) {
    if (!slot.control) {
      if (bar.widgets.submenu(i18n::tr("Select pages"), bar.editable)) {
        select_pages_menu(bar.view, bar.document, bar.widgets);
        bar.widgets.end_submenu();
      }
    } else if (bar.widgets.menu_item(i18n::tr(slot.control->tooltip), {}, bar.enabled(*slot.control), false,
                                     slot.control->icon)) {
      bar.act(*slot.control);
    }
  }
  OrganiseState& state = organise_of(bar.view);
  if (!fit.save && bar.widgets.menu_item(i18n::tr("Save pages"), {}, has_changes(bar.document), false, "save")) {
    state.page_action = PageAction{PageActionKind::SavePages};
  }
  // The zoom entries come last, so a row that already shows the zoom buttons ends the menu here.
  if (fit.zoom) return;
  // No value means there is no further step that way, which disables the entry. A choice is left
  // as a request and grid_zoom stays as it is, so the percentage drawn in this frame still holds.
  const std::optional<float> smaller = grid_zoom_out(state.grid_zoom), larger = grid_zoom_in(state.grid_zoom);
  if (bar.widgets.menu_item(i18n::tr("Smaller pages"), {}, smaller.has_value(), false, "zoom-out")) {
    state.grid_zoom_request = smaller;
  }
  if (bar.widgets.menu_item(i18n::tr("Reset page size"), bar.percent)) state.grid_zoom_request = 1.0f;
  if (bar.widgets.menu_item(i18n::tr("Larger pages"), {}, larger.has_value(), false, "zoom-in")) {
    state.grid_zoom_request = larger;
  }
}

// The More button after the row's last control; its menu opens above it,
// as far left as it must be to end inside the window.
void more_button(const BarFrame& bar, Row& row, std::span<const PagesSlot> rest, const OrganiseBarFit& fit) {
  row.next(ImGui::GetStyle().ItemSpacing.x, ImGui::GetFrameHeight());
  toggle_popup("##organise-more",
               bar.widgets.icon_button("ellipsis", i18n::tr("More page controls"), true, px(kButtonWidth)));
  const ImVec2 at = ImGui::GetItemRectMin();
  row.done();
  // Fetched, like the key, before the popup begins, since inside it both would belong to the
  // popup's window. The first frame finds 0 and uses the button's left; with a window of 1200, a
  // button at 1100 and a menu of 250, the menu then starts at 950. One wider than the window
  // starts at 0.
  ImGuiStorage& storage = *ImGui::GetStateStorage();
  const ImGuiID width_key = ImGui::GetID("##organise-more-width");
  const float leftmost = ImGui::GetIO().DisplaySize.x - storage.GetFloat(width_key, 0);
  ImGui::SetNextWindowPos(ImVec2(std::max(0.0f, std::min(at.x, leftmost)), at.y), ImGuiCond_Always, ImVec2(0, 1));
  if (ImGui::BeginPopup("##organise-more")) {
    more_menu(bar, rest, fit);
    // Known once the entries are laid out; the menu's first frame is not
    // shown, so it is never seen where it overran.
    storage.SetFloat(width_key, ImGui::GetWindowWidth());
    ImGui::EndPopup();
  }
}

void zoom_buttons(const BarFrame& bar, Row& row, float percent_width) {
  OrganiseState& state = organise_of(bar.view);
  const float spacing = ImGui::GetStyle().ItemSpacing.x, height = ImGui::GetFrameHeight();
  row.next(px(kGap), height);
  const std::optional<float> smaller = grid_zoom_out(state.grid_zoom);
  if (bar.widgets.icon_button("zoom-out", i18n::tr("Smaller pages"), smaller.has_value(), px(kButtonWidth))) {
    state.grid_zoom_request = smaller;
  }
  row.done();
  row.next(spacing, height);
  // The percentage text goes where the other buttons give an icon's name, and the width is the one
  // the row was measured with.
  if (bar.widgets.icon_button(bar.percent, i18n::tr("Reset page size"), true, percent_width)) {
    state.grid_zoom_request = 1.0f;
  }
  row.done();
  row.next(spacing, height);
  const std::optional<float> larger = grid_zoom_in(state.grid_zoom);
  if (bar.widgets.icon_button("zoom-in", i18n::tr("Larger pages"), larger.has_value(), px(kButtonWidth))) {
    state.grid_zoom_request = larger;
  }
  row.done();
}

void save_button(const BarFrame& bar, Row& row, const theme::Palette& palette) {
  OrganiseState& state = organise_of(bar.view);
  const std::string_view save = i18n::tr("Save pages");
  row.next(px(kGap), Widgets::pill_size(save)[1]);
  const bool changes = has_changes(bar.document);
  if (bar.widgets.pill_button(save, true, palette, changes)) state.page_action = PageAction{PageActionKind::SavePages};
  const std::string_view tip = changes ? i18n::tr("Save these pages as one PDF") : i18n::tr("No changes to save");
  // Without the flag ImGui reports a disabled button as not hovered, and the tip would be missing
  // just when it says why. The copy gives %s the terminating null a string_view need not have.
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", std::string(tip).c_str());
  row.done();
}

void close_button(const BarFrame& bar, Row& row, const theme::Palette& palette, bool label) {
  const std::string_view back = i18n::tr("Back to the document");
  row.next(ImGui::GetStyle().ItemSpacing.x, label ? Widgets::flat_height() : ImGui::GetFrameHeight());
  if (label ? bar.widgets.icon_text_button("x", i18n::tr("Close"), palette, true, false, back)
            : bar.widgets.icon_button("x", back)) {
    organise_of(bar.view).shown = false;
  }
  row.done();
}

}  // namespace

std::optional<engine::Edit> organize_status_bar(DocView& view, const engine::Document& document, Widgets& widgets,
                                                bool editable, const theme::Palette& palette, float right) {
  const ImVec2 start = ImGui::GetCursorScreenPos();
  const ImGuiStyle& style = ImGui::GetStyle();
  const float spacing = style.ItemSpacing.x;
  char percent[32];
  // %g drops trailing zeros: 1.25 shows as 125% and 0.5 as 50%.
  std::snprintf(percent, sizeof(percent), "%g%%", static_cast<double>(organise_of(view).grid_zoom) * 100);
  // Declared before bar, which keeps a reference to it; it stays empty unless a page control is
  // used.
  std::optional<engine::Edit> asked;
  const BarFrame bar{view,    document, widgets, editable, acted_on_pages(organise_of(view), view.canvas.current_page),
                     percent, asked};
  const std::string status = organise_status_text(organise_of(view).selected_pages.size(), view.canvas.current_page,
                                                  document.view().pages.size());

  // The percentage's button widens to its text, as icon buttons do.
  const float percent_width = std::max(px(kPercentWidth), ImGui::CalcTextSize(percent).x + 2 * style.FramePadding.x);
  const std::vector<PagesSlot> slots = pages_slots();
  std::vector<float> controls;
  for (const PagesSlot& slot : slots) controls.push_back(slot.gap + px(kButtonWidth));
  // The row is laid out for the widest text the status may show, so that
  // picking pages moves no button and sends none to the More menu.
  const std::uint64_t count = document.view().pages.size();
  float text = 0;
  for (const std::size_t selected :
       {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{5}, static_cast<std::size_t>(count)}) {
    // The count is unsigned, so an empty document must not reach count - 1, which would wrap to a
    // huge page number.
    const std::string shown = organise_status_text(selected, count > 0 ? count - 1 : 0, count);
    text = std::max(text, ImGui::GetFont()->CalcTextSizeA(px(kStatusText), FLT_MAX, 0, shown.c_str()).x);
  }
  // These sums repeat the steps of zoom_buttons, save_button and close_button: for the zoom, a
  // gap, two buttons, the percentage and the two spacings between them. A change there has to be
  // made here too, or the right-hand part no longer ends at the bar's edge.
  const float zoom = px(kGap) + 2 * px(kButtonWidth) + percent_width + 2 * spacing;
  const float save = px(kGap) + Widgets::pill_size(i18n::tr("Save pages"))[0];
  const float close = spacing + Widgets::icon_text_width("x", i18n::tr("Close"));
  const float close_icon = spacing + ImGui::GetFrameHeight();
  const OrganiseBarFit fit = fit_organise_bar({.status_box = px(kStatusBox[0]),
                                               .status_text = std::ceil(text),
                                               .status_least = px(kStatusLeast),
                                               .controls = controls,
                                               .zoom = zoom,
                                               .more = spacing + px(kButtonWidth),
                                               .save = save,
                                               .close = close,
                                               .close_icon = close_icon},
                                              right - start.x);

  Row row{start.x, start.y + px(kOrganiseBarHeight) / 2};
  if (fit.status > 0) {
    row.next(0, px(kStatusBox[1]));
    widgets.fitted_label(status, {fit.status, px(kStatusBox[1])}, px(kStatusText), palette.text_muted);
    row.done();
  }
  for (std::size_t i = 0; i < fit.controls; ++i) {
    // The first item on the row gets no gap, as when the status has no room and x is still at the
    // start.
    row.next(row.x > start.x ? slots[i].gap : 0, ImGui::GetFrameHeight());
    pages_button(bar, slots[i]);
    row.done();
  }
  // The menu takes up where the row stopped: the slots from fit.controls on.
  if (fit.more) more_button(bar, row, std::span(slots).subspan(fit.controls), fit);
  // The rest ends at the bar's right edge.
  row.x = right - (fit.close_label ? close : close_icon) - (fit.save ? save : 0) - (fit.zoom ? zoom : 0);
  // Zoom, save and close follow in this order, matching the widths subtracted above from the right
  // edge.
  if (fit.zoom) zoom_buttons(bar, row, percent_width);
  if (fit.save) save_button(bar, row, palette);
  close_button(bar, row, palette, fit.close_label);
  return asked;
}

}  // namespace vl::desktop::organise
