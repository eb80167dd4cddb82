// The combine view in the centre of the Home view: the title with the
// Combine button, a hint, the toolbar that adds, moves and removes files,
// the framed list of files and a summary line under it. Drawn with the
// wrapper widgets so automation can drive it; every change is made after
// the view is drawn.
#include <imgui.h>

#include <algorithm>
#include <tuple>
#include <utility>

#include "combine_unit.hpp"
#include "core/file_filters.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/jobs.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/format_bytes.hpp"
#include "desktop/i18n.hpp"
#include "desktop/icons.hpp"
#include "desktop/models/combine_cards.hpp"
#include "desktop/models/combine_edits.hpp"
#include "desktop/palette.hpp"
#include "desktop/settings.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "engine/engine.hpp"
#include "shell/key.hpp"

namespace vl::desktop {
namespace {

using ui_scale::px;

// Sizes are unscaled and go through px() where they are used. The widths given to group_break come
// from these two: four buttons take 4 * 30 + 3 * 6 = 138 and two take 2 * 30 + 6 = 66, so changing
// either constant means changing those numbers as well.
constexpr float kToolbarButton = 30, kToolbarGap = 6;
// The thumbnail-size control: its slider and the percentage's box.
constexpr float kZoomSlider = 96, kZoomPercent = 44;

// An entry whose pages aren't known (unread, unreadable, locked) or whose
// page text gives no pages.
bool needs_attention(const combine_ui::CombineItem& item) {
  // The tests overlap, but an entry matching several of them still counts once in the summary's
  // warning.
  return item.page_count == 0 || item.problem || !item.selected_page_count().ok();
}

// A toolbar button: its label is its tooltip; while disabled, hovering it
// says why.
bool toolbar_button(Widgets& widgets, std::string_view icon, std::string_view label, bool enabled,
                    std::string_view disabled_hint) {
  const bool pressed = widgets.icon_button(icon, label, enabled, px(kToolbarButton));
  // ImGui reports a disabled item as not hovered unless AllowWhenDisabled is given, so without the
  // flag the reason would never show.
  if (!enabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
    ImGui::SetTooltip("%s", std::string(disabled_hint).c_str());
  }
  return pressed;
}

// Before a group of that width: on the same line after a thin separator
// when it fits before the line's end, else on a new line.
void group_break(float width, float line_right, const theme::Palette& palette) {
  // Measures from the right edge of the last item drawn. Returning early leaves the cursor where
  // ImGui put it after that item, at the start of a new line, so the caller must not have called
  // SameLine before this. At scale 1, an item ending at x = 200 and a group of 66 need 200 + 6 +
  // 76 = 282, so the group wraps when line_right is 281.
  const float after = ImGui::GetItemRectMax().x + px(kToolbarGap);
  if (after + px(width + 10) > line_right) return;
  ImGui::SameLine(0, px(4));
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::GetWindowDrawList()->AddLine(ImVec2(at.x, at.y + px(4)), ImVec2(at.x, at.y + px(26)),
                                      theme::packed(palette.border), px(1));
  // A line painted through the draw list takes no room in the layout. The dummy item gives the
  // separator its width and the full button height, so that SameLine continues from it.
  ImGui::Dummy(ImVec2(px(1), px(kToolbarButton)));
  ImGui::SameLine(0, px(6));
}

// ImGui's key repeat is on by default here, so a held key counts as pressed again and again:
// holding an arrow keeps stepping through the list.
bool pressed(shell::Key key) { return ImGui::IsKeyPressed(static_cast<int>(key)); }

// The frame's key presses as one message of the list, the first rule that
// matches winning; none when no key asks for one.
std::optional<combine_ui::CombineMessage> keyboard_message(bool something_selected) {
  const ImGuiIO& io = ImGui::GetIO();
  const bool plain = !io.KeyCtrl && !io.KeyAlt && !io.KeyShift;
  // Alt is ruled out because Windows reports AltGr as Ctrl+Alt, and such a combination shouldn't
  // select the whole list.
  if (io.KeyCtrl && !io.KeyAlt && pressed(shell::Key::A)) return combine_ui::msg::SelectAll{};
  if (something_selected) {
    if (io.KeyAlt && pressed(shell::Key::ArrowUp)) return combine_ui::msg::MoveUp{};
    if (io.KeyAlt && pressed(shell::Key::ArrowDown)) return combine_ui::msg::MoveDown{};
    // Only the bare keys remove files; with Shift, Ctrl or Alt held, Delete and Backspace do
    // nothing here.
    if (plain && (pressed(shell::Key::Delete) || pressed(shell::Key::Backspace))) {
      return combine_ui::msg::RemoveSelected{};
    }
  }
  // Stops Alt+Up and Alt+Down with nothing selected from falling through to the plain arrow step
  // below. Shift is let through, since the step carries it along.
  if (io.KeyAlt || io.KeyCtrl) return std::nullopt;
  // Up is tested first, so when both arrows are pressed in one frame the step goes up.
  for (const bool forward : {false, true}) {
    if (pressed(forward ? shell::Key::ArrowDown : shell::Key::ArrowUp)) {
      return combine_ui::msg::Step{1, forward, io.KeyShift};
    }
  }
  return std::nullopt;
}

}  // namespace

// Returns true when the key press was used. The order matters: Escape comes before the test for an
// empty list, so it leaves an empty view too, and the zoom keys come before the test for typing
// and popups because zoom_shortcut is given both states itself.
bool CombineFilesView::keys(Ctx& ctx) {
  const ImGuiIO& io = ImGui::GetIO();
  const bool popup = ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
  // The exchange comes first in the condition so that it runs whatever the other tests say. The
  // flag therefore holds for one call, and draw must set it again before another Escape can leave
  // the view.
  if (std::exchange(escape_free_, false) && !popup && !io.WantTextInput && !io.KeyCtrl && !io.KeyAlt && !io.KeyShift &&
      pressed(shell::Key::Escape)) {
    leave(ctx);
    return true;
  }
  if (combine_.items.empty()) return false;
  // The grid's thumbnail size, taken by the grid in the next frame.
  if (ctx.settings().combine_view == CombineView::Grid && !combine_.unlocking && !combine_.preview) {
    // Filled by position, so the order must match the fields of ZoomKeys. Ctrl with Alt is not the
    // zoom command.
    const combine_grid::ZoomKeys zoom{io.KeyCtrl && !io.KeyAlt,   pressed(shell::Key::Equals),
                                      pressed(shell::Key::Minus), pressed(shell::Key::Num0),
                                      io.WantTextInput,           popup};
    if (const std::optional<float> size = combine_grid::zoom_shortcut(zoom, ctx.settings().combine_zoom)) {
      // The size is left as a request instead of being written to the settings. This frame's grid
      // has already been drawn, so without the repaint the request could wait until something else
      // caused a frame.
      combine_.pending_zoom = size;
      if (ctx.window()) ctx.window()->request_repaint();
      return true;
    }
    // Larger and smaller at once: taken, and nothing changes.
    if (zoom.command && !zoom.typing && !zoom.popup && zoom.larger && zoom.smaller) return true;
  }
  if (io.WantTextInput || popup) return false;
  const std::optional<combine_ui::CombineMessage> message = keyboard_message(!combine_.selected.empty());
  if (!message) return false;
  combine_ui::apply_message(combine_, *message);
  return true;
}

// Must be called each frame after the button that toggles the popup, because this is what draws
// it. Only "Add files…" is reported to the caller; the folder entries start their picker from
// here.
bool CombineFilesView::add_menu(Ctx& ctx) {
  // A height of 0 lets the popup fit its entries. While the popup is closed, BeginPopup discards
  // this size, so it doesn't reach the next window.
  ImGui::SetNextWindowSize(ImVec2(px(220), 0));
  if (!ImGui::BeginPopup("combine-add-menu")) return false;
  Widgets& widgets = ctx.widgets();
  bool add_files = false;
  if (widgets.menu_item(i18n::tr("Add files…"), {}, true, false, "file-plus")) {
    add_files = true;
    ImGui::CloseCurrentPopup();
  }
  const auto folder_item = [&](std::string_view icon, std::string_view label, std::string_view hover, bool deep) {
    if (widgets.menu_item(i18n::tr(label), {}, true, false, icon)) {
      pick_folder(ctx, deep);
      ImGui::CloseCurrentPopup();
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", i18n::tr(hover).data());
  };
  folder_item("folder", "Add folder…", "Every PDF in the folder", false);
  folder_item("folder-open", "Add folder and subfolders…", "Every PDF in the folder and the folders inside it", true);
  ImGui::EndPopup();
  return add_files;
}

// The menu only notes the choice while it is being built. The documents are added after EndPopup,
// so the list and the view don't change in the middle of the popup.
void CombineFilesView::open_documents_menu(Ctx& ctx) {
  if (!ImGui::BeginPopup("combine-open-documents")) return;
  Widgets& widgets = ctx.widgets();
  std::vector<engine::DocumentId> ids;
  for (const engine::Document* document : ctx.engine().documents()) ids.push_back(document->id());
  std::vector<engine::DocumentId> chosen;
  if (ids.size() > 1 && widgets.menu_item(i18n::tr("All open documents"), {})) chosen = ids;
  for (const engine::Document* document : ctx.engine().documents()) {
    // Two open documents can have the same name; the id keeps their menu entries apart for ImGui.
    ImGui::PushID(static_cast<int>(document->id()));
    const std::string shown = fit_to_width(document->name(), px(260), "\u2026", [](std::string_view text) {
      return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
    });
    // A single document replaces whatever was chosen above, so one click adds either all the
    // documents or just this one.
    if (widgets.menu_item(shown, {})) chosen = {document->id()};
    ImGui::PopID();
  }
  if (!chosen.empty()) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
  if (!chosen.empty()) add_open_documents(ctx, chosen);
}

// The choice is marked with AddChoice, as the one for "Add files…" is, so both can be recognised
// as choices that add to this list. The callback keeps `this` but takes its own ctx, not the one
// of the frame that opened the picker.
void CombineFilesView::pick_folder(Ctx& ctx, bool subfolders) {
  ctx.pickers().choose({.kind = PickerKind::ChooseFolder,
                        .title = std::string(i18n::tr(subfolders ? "Add folder and subfolders" : "Add folder")),
                        .typed = {"combine_folder_request", "Folder", {}, "Add", 420, nullptr, nullptr},
                        .about = AddChoice{}},
                       [this, subfolders](Ctx& ctx, std::vector<std::filesystem::path> paths) {
                         // An empty result adds nothing; otherwise the first path is the folder.
                         if (!paths.empty()) add_folder(ctx, paths.front(), subfolders);
                       });
}

// Reports at most one action, a later button overriding an earlier one, and draw carries it out
// once the view is finished. The view mode, "Expand all" and "Collapse all" are different: they
// take effect here, before the list below is drawn.
CombineFilesView::ToolbarAction CombineFilesView::toolbar(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  // Taken while the cursor is still at the start of the line; later, the remaining width would be
  // that of a partly filled or a new line. Each group_break and the zoom control measure against
  // it.
  const float line_right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
  ToolbarAction action = ToolbarAction::None;
  // Buttons of the toolbar's height, the icon text centred in them.
  ImGui::PushStyleVar(
      ImGuiStyleVar_FramePadding,
      ImVec2(ImGui::GetStyle().FramePadding.x, std::max((px(kToolbarButton) - ImGui::GetFontSize()) / 2, 0.0f)));
  // A SameLine without arguments uses this gap, which is what makes the group widths 138 and 66
  // come out right. Both style variables are popped together at the end.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(px(kToolbarGap), ImGui::GetStyle().ItemSpacing.y));
  if (widgets.icon_text_button("plus", i18n::tr("Add files…"), palette)) action = ToolbarAction::Add;
  ImGui::SameLine(0, px(2));
  // The name must match the one add_menu passes to BeginPopup, and both calls must sit at the same
  // level of ImGui's id stack, or the button would toggle a popup that is never drawn.
  toggle_popup("combine-add-menu",
               toolbar_button(widgets, "chevron-down", i18n::tr("More ways to add files"), true, {}));
  if (add_menu(ctx)) action = ToolbarAction::Add;
  ImGui::SameLine();
  const bool any_open = !ctx.engine().documents().empty();
  toggle_popup("combine-open-documents",
               widgets.icon_text_button("file-plus", i18n::tr("Add open documents"), palette, any_open));
  if (!any_open && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
    ImGui::SetTooltip("%s", i18n::tr("No documents are open").data());
  }
  open_documents_menu(ctx);

  const std::size_t picked = combine_.selected.size();
  group_break(138, line_right, palette);
  if (toolbar_button(widgets, "chevron-up", i18n::tr("Move up"), combine_ui::can_move_selected(combine_, true),
                     i18n::tr("Select a file first"))) {
    action = ToolbarAction::Up;
  }
  ImGui::SameLine();
  if (toolbar_button(widgets, "chevron-down", i18n::tr("Move down"), combine_ui::can_move_selected(combine_, false),
                     i18n::tr("Select a file first"))) {
    action = ToolbarAction::Down;
  }
  ImGui::SameLine();
  std::string remove(i18n::tr("Remove"));
  // One selected file is named in the tooltip, several are counted, and none leaves the plain
  // "Remove" on a disabled button. The selection holds keys, not positions, so the name has to be
  // searched for.
  if (picked == 1) {
    for (const combine_ui::CombineItem& item : combine_.items) {
      if (combine_.selected.contains(item.key)) remove = i18n::fill(i18n::tr("Remove {name}"), {{"name", item.name}});
    }
  } else if (picked > 1) {
    remove = i18n::fill(i18n::tr("Remove {n} files"), {{"n", std::to_string(picked)}});
  }
  if (toolbar_button(widgets, "trash-2", remove, picked > 0, i18n::tr("Select a file first"))) {
    action = ToolbarAction::Remove;
  }
  ImGui::SameLine();
  // One locked file in the selection is enough, even if the others are open.
  const bool locked =
      std::any_of(combine_.items.begin(), combine_.items.end(), [&](const combine_ui::CombineItem& item) {
        return combine_.selected.contains(item.key) && item.lock != combine_ui::LockState::Open;
      });
  // The prompt's position is read from the last item's rectangle, so nothing may be drawn between
  // this button and that reading. It is refreshed each frame and follows the button when the
  // toolbar wraps.
  if (toolbar_button(widgets, "lock-open", i18n::tr("Unlock\u2026"), locked,
                     i18n::tr("Select a password-protected file first"))) {
    action = ToolbarAction::Unlock;
  }
  // The prompt opens just under the button.
  unlock_at_ = {ImGui::GetItemRectMin().x, ImGui::GetItemRectMax().y + px(6)};
  group_break(66, line_right, palette);
  // The second argument of can_undo picks the direction: false asks about undo, true about redo.
  if (toolbar_button(widgets, "undo-2", i18n::tr("Undo"), combine_ui::can_undo(combine_, false),
                     i18n::tr("Nothing to undo"))) {
    action = ToolbarAction::Undo;
  }
  ImGui::SameLine();
  if (toolbar_button(widgets, "redo-2", i18n::tr("Redo"), combine_ui::can_undo(combine_, true),
                     i18n::tr("Nothing to redo"))) {
    action = ToolbarAction::Redo;
  }
  group_break(66, line_right, palette);
  // A reference into the settings, so a click switches the mode at once: the grid's controls below
  // and the content under the toolbar follow in this frame. The hint above the toolbar is already
  // drawn and follows in the next.
  CombineView& mode = ctx.settings().combine_view;
  for (const auto& [icon, label, view] : {std::tuple{"layout-grid", "Grid view", CombineView::Grid},
                                          std::tuple{"list", "List view", CombineView::List}}) {
    if (widgets.tool_button(icon, i18n::tr(label), mode == view, false, px(kToolbarButton), palette).primary) {
      mode = view;
    }
    // No SameLine after the second button: group_break below relies on the cursor being on a new
    // line when its group doesn't fit.
    if (view == CombineView::Grid) ImGui::SameLine();
  }
  if (picked > 1) {
    ImGui::SameLine(0, px(6));
    ImGui::AlignTextToFramePadding();
    ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text_secondary));
    widgets.label(i18n::fill(i18n::tr("{n} selected"), {{"n", std::to_string(picked)}}));
    ImGui::PopStyleColor();
  }
  if (mode == CombineView::Grid && !combine_.items.empty()) {
    const auto expanded = [&](const combine_ui::CombineItem& item) { return combine_.expanded.contains(item.key); };
    // Each button is disabled when it would change nothing. With one of three files expanded, both
    // flags are false and both buttons work. The list isn't empty here, which matters because
    // all_of and none_of would both be true for an empty one.
    const bool all = std::all_of(combine_.items.begin(), combine_.items.end(), expanded);
    const bool none = std::none_of(combine_.items.begin(), combine_.items.end(), expanded);
    group_break(66, line_right, palette);
    if (toolbar_button(widgets, "maximize-2", i18n::tr("Expand all"), !all, i18n::tr("Every file shows its pages"))) {
      combine_ui::apply_message(combine_, combine_ui::msg::SetAllExpanded{true});
    }
    ImGui::SameLine();
    if (toolbar_button(widgets, "minimize-2", i18n::tr("Collapse all"), !none, i18n::tr("No file shows its pages"))) {
      combine_ui::apply_message(combine_, combine_ui::msg::SetAllExpanded{false});
    }
    zoom_control(ctx, line_right);
  }
  ImGui::PopStyleVar(2);
  return action;
}

void CombineFilesView::zoom_control(Ctx& ctx, float line_right) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  // The controls read the size from the settings but only leave requests in pending_zoom. The grid
  // is drawn later in the same frame and can take the request then.
  const float scale = ctx.settings().combine_zoom;
  // Smaller, the slider, the percentage and larger, at the line's right
  // end, or on a line of their own when the rest of this one is too short.
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  // Four controls and the three gaps between them: at scale 1, 2 * 30 + 96 + 44 = 200, plus 3 * 6
  // = 218. To share the line they need another 6 + 8 after the last item, 232 in all.
  const float controls = px(2 * kToolbarButton + kZoomSlider + kZoomPercent) + 3 * spacing;
  if (ImGui::GetItemRectMax().x + controls + spacing + px(8) <= line_right) ImGui::SameLine(0, 0);
  const ImVec2 start = ImGui::GetCursorScreenPos();
  // With line_right at 900 and 218 of controls, they start at 682. When the line is narrower than
  // the controls, they start at its left edge instead of outside the view.
  ImGui::SetCursorScreenPos(ImVec2(std::max(line_right - controls, start.x), start.y));
  if (toolbar_button(widgets, "zoom-out", i18n::tr("Smaller pages"), scale > combine_grid::kMinThumbScale,
                     i18n::tr("Smaller pages"))) {
    combine_.pending_zoom = combine_grid::step_thumb_scale(scale, false);
  }
  ImGui::SameLine();
  const std::string percent = std::to_string(std::lround(scale * 100)) + "%";
  // Kept because the slider is placed lower than the line's top; the percentage's box returns to
  // this height afterwards.
  const ImVec2 row = ImGui::GetCursorScreenPos();
  // A thin track under a round grab, centred in the toolbar's height.
  const float middle = row.y + px(kToolbarButton) / 2;
  ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(row.x + px(2), middle - px(2)),
                                            ImVec2(row.x + px(kZoomSlider - 2), middle + px(2)),
                                            theme::packed(palette.border), px(2));
  // The vertical padding of 5 makes the slider as high as the font plus 10, and its placement
  // below uses that same 10, so the two must change together. With a font size of 14 the slider is
  // 24 high and starts 3 below the top of the 30 high line.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, px(5)));
  ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize, px(14));
  ImGui::PushStyleVar(ImGuiStyleVar_GrabRounding, px(7));
  // The slider's own background is made transparent so that the thin track painted before it shows
  // through. Three colours are pushed here and three popped below.
  for (const ImGuiCol part : {ImGuiCol_FrameBg, ImGuiCol_FrameBgHovered, ImGuiCol_FrameBgActive}) {
    ImGui::PushStyleColor(part, IM_COL32(0, 0, 0, 0));
  }
  ImGui::SetCursorScreenPos(ImVec2(row.x, middle - (ImGui::GetFontSize() + px(10)) / 2));
  float slid = scale;
  if (widgets.slider(i18n::tr("Page size"), slid, combine_grid::kMinThumbScale, combine_grid::kMaxThumbScale,
                     px(kZoomSlider), percent)) {
    combine_.pending_zoom = slid;
  }
  ImGui::PopStyleColor(3);
  ImGui::PopStyleVar(3);
  // Popping styles adds no item, so this still asks about the slider. It comes after the pops so
  // that the tooltip doesn't take on the slider's padding.
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", i18n::tr("Page size").data());
  ImGui::SameLine();
  // SameLine goes back to the slider's height, not the buttons', so the line's top is set again.
  ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, row.y));
  const ImVec2 box = ImGui::GetCursorScreenPos();
  if (widgets.painted_button("combine-zoom-reset", i18n::tr("Reset page size"), {px(kZoomPercent), px(kToolbarButton)})
          .pressed) {
    combine_.pending_zoom = 1.0f;
  }
  const theme::Font font = theme::proportional(12);
  // Without a loaded font face the percentage isn't painted, but its button still resets the size.
  // The huge maximum width and the wrap width of 0 measure the text as one unbroken line.
  if (font.face) {
    const ImVec2 text = font.face->CalcTextSizeA(font.size, 1e9f, 0, percent.c_str());
    ImGui::GetWindowDrawList()->AddText(
        font.face, font.size,
        ImVec2(box.x + (px(kZoomPercent) - text.x) / 2, box.y + (px(kToolbarButton) - text.y) / 2),
        theme::packed(palette.text_secondary), percent.c_str());
  }
  ImGui::SameLine();
  if (toolbar_button(widgets, "zoom-in", i18n::tr("Larger pages"), scale < combine_grid::kMaxThumbScale,
                     i18n::tr("Larger pages"))) {
    combine_.pending_zoom = combine_grid::step_thumb_scale(scale, true);
  }
}

// Drawing only collects what was asked: the table's requests, the toolbar's action and the Combine
// button. They are applied after EndChild, so rows aren't moved or removed while they are being
// drawn.
void CombineFilesView::draw(Ctx& ctx, canvas::Rect area) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  // The preview and the unlock prompt close on Escape while drawn, before
  // the keys are routed: that Escape is theirs alone.
  escape_free_ = !combine_.unlocking && !combine_.preview &&
                 !ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
  // Its own region with the view's margins, so nothing starts under the
  // tool panel or runs past the window's edge.
  ImGui::SetCursorScreenPos(ImVec2(area[0], area[1]));
  // The padding is meant for this child alone and is popped right after BeginChild, so that inner
  // regions and popups don't inherit it.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(px(28), px(20)));
  // ImGui reads a size of 0 as the remaining room and a negative one as a distance from the far
  // edge, hence the minimum of 1. A child without a border ignores the window padding unless
  // AlwaysUseWindowPadding is set.
  ImGui::BeginChild(
      "combine-view", ImVec2(std::max(area[2] - area[0], 1.0f), std::max(area[3] - area[1], 1.0f)), false,
      ImGuiWindowFlags_AlwaysUseWindowPadding | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  ImGui::PopStyleVar();
  const float width = ImGui::GetContentRegionAvail().x;
  const std::optional<std::string> problem = combine_ui::combine_problem(combine_.items);

  // Title, and Combine at the right end of its line.
  const ImVec2 top = ImGui::GetCursorScreenPos();
  const std::string combine_label(i18n::tr("Combine"));
  const std::array<float, 2> pill = Widgets::pill_size(combine_label);
  // The line takes the higher of the title and the button, and the button is centred in it: a pill
  // 24 high in a line of 28 starts 2 below the top.
  const float title_height = std::max(pill[1], px(28));
  widgets.fitted_label(i18n::tr("Combine files"), {std::max(width - pill[0] - px(12), 1.0f), title_height},
                       theme::semibold(20), palette.text);
  ImGui::SetCursorScreenPos(ImVec2(top.x + width - pill[0], top.y + (title_height - pill[1]) / 2));
  // Two things disable the button, but only a problem with the list has a text to show; while a
  // combine job is running there is no tooltip.
  const bool can_combine = !problem && !ctx.jobs().busy("combine");
  const bool combine = widgets.pill_button(combine_label, true, palette, can_combine);
  if (!can_combine && problem && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
    ImGui::SetTooltip("%s", problem->c_str());
  }
  ImGui::SetCursorScreenPos(ImVec2(top.x, top.y + title_height + px(2)));
  widgets.paragraph(ctx.settings().combine_view == CombineView::Grid
                        ? i18n::tr("Files are combined in the order shown. Drag them to change it.")
                        : i18n::tr("Files are combined from top to bottom. Leave Pages empty to take every page."),
                    width, palette.text_muted);
  ImGui::Dummy(ImVec2(0, px(12)));
  const ToolbarAction action = toolbar(ctx);
  ImGui::Dummy(ImVec2(0, px(10)));

  // The framed content; the summary line keeps its room under it.
  const float summary = combine_.items.empty() ? 0 : px(8) + ImGui::GetFrameHeight();
  const ImVec2 frame = ImGui::GetCursorScreenPos();
  // In a very low window the frame keeps a height of 120 and runs past the region, which clips it
  // and doesn't scroll.
  const float frame_height = std::max(ImGui::GetContentRegionAvail().y - summary, px(120));
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const ImVec2 frame_end(frame.x + width, frame.y + frame_height);
  list.AddRectFilled(frame, frame_end, theme::packed(palette.panel), px(6));
  list.AddRect(frame, frame_end, theme::packed(palette.border), px(6), 0, px(1));
  // Filled only by the table. With the grid or the empty state it keeps its defaults, and the
  // steps that apply it do nothing.
  TableAction asked;
  // The grid's, the table's and the toolbar's "Unlock…" open the prompt.
  combine_ui::MessageHooks hooks;
  // Captures ctx by reference, so the hooks are good only for this call and must not be kept.
  hooks.open_unlock = [this, &ctx](std::vector<std::uint64_t> targets, std::array<float, 2> at) {
    open_unlock(ctx, std::move(targets), at);
  };
  // Drops a size nobody will take while the table is shown; otherwise it would suddenly apply when
  // the grid comes back.
  if (ctx.settings().combine_view == CombineView::List) combine_.pending_zoom.reset();
  if (combine_.items.empty()) {
    // The empty state, centred.
    const float middle = frame.x + width / 2;
    // Starts the block 70 above the middle, so a frame 400 high has its icon at 130. A low frame
    // keeps at least 16 above it.
    float y = frame.y + std::max(frame_height / 2 - px(70), px(16));
    icons::paint(list, {middle - px(20), y, middle + px(20), y + px(40)}, "files", px(40),
                 theme::packed(palette.text_muted));
    y += px(50);
    // Each call moves y down past its text, so the order of the calls is the order on screen. Text
    // wider than the room starts at the left margin of 16 and is fitted to the room.
    const auto centred = [&](std::string_view text, const theme::Font& font, const theme::Colour& colour) {
      const float room = width - px(32);
      const ImVec2 size = font.face ? font.face->CalcTextSizeA(font.size, 1e9f, 0, std::string(text).c_str())
                                    : ImGui::CalcTextSize(std::string(text).c_str());
      ImGui::SetCursorScreenPos(ImVec2(std::max(middle - size.x / 2, frame.x + px(16)), y));
      widgets.fitted_label(text, {std::min(size.x + px(2), room), size.y + px(4)}, font, colour);
      y += size.y + px(4);
    };
    centred(i18n::tr("Add the PDFs to combine"), theme::proportional(15), palette.text);
    centred(i18n::tr("Drop PDFs or folders here, or choose them."), theme::proportional(13), palette.text_muted);
  } else if (ctx.settings().combine_view == CombineView::Grid) {
    ImGui::SetCursorScreenPos(ImVec2(frame.x + px(8), frame.y + px(6)));
    // The grid gets the list and the hooks directly; nothing comes back from it through `asked`,
    // as it does from the table.
    cards_.draw(ctx, combine_, {frame.x + px(8), frame.y + px(6), frame_end.x - px(8), frame_end.y - px(6)}, hooks);
  } else {
    ImGui::SetCursorScreenPos(ImVec2(frame.x + px(8), frame.y + px(6)));
    // The size is the frame less its insets, 8 on each side and 6 above and below.
    asked = draw_table(ctx, ImVec2(width - px(16), frame_height - px(12)));
  }
  // Places the summary from the frame, wherever the content left the cursor.
  ImGui::SetCursorScreenPos(ImVec2(frame.x, frame_end.y + px(8)));

  if (!combine_.items.empty()) {
    std::size_t pages = 0, attention = 0;
    std::uint64_t bytes = 0;
    const i18n::Catalog& catalog = i18n::current();
    for (const combine_ui::CombineItem& item : combine_.items) {
      // An entry whose page choice gives no count adds no pages but is still counted as a file.
      // Entries with 4 pages, 6 pages and an invalid choice make "3 files" and "10 pages", with
      // one needing attention.
      if (const auto count = item.selected_page_count(); count.ok()) pages += count.value();
      if (item.data) bytes += item.data->size();
      if (needs_attention(item)) ++attention;
    }
    const std::string line = catalog.tr_plural(combine_.items.size(), "{n} file", "{n} files") + " \u00b7 " +
                             catalog.tr_plural(pages, "{n} page", "{n} pages") + " \u00b7 " + format_bytes(bytes);
    widgets.fitted_label(line, {width / 2, ImGui::GetFrameHeight()}, theme::proportional(13), palette.text_secondary);
    if (attention > 0) {
      const std::string warn = catalog.tr_plural(attention, "{n} file needs attention", "{n} files need attention");
      const theme::Font font = theme::proportional(13);
      // The warning is measured first because it is aligned to the right edge; without a font face
      // it is given half the width.
      const float text = font.face ? font.face->CalcTextSizeA(font.size, 1e9f, 0, warn.c_str()).x : width / 2;
      ImGui::SameLine();
      ImGui::SetCursorScreenPos(ImVec2(frame.x + width - text - px(2), frame_end.y + px(8)));
      widgets.fitted_label(warn, {text + px(2), ImGui::GetFrameHeight()}, font, theme::kErrorRed);
    }
  }
  ImGui::EndChild();

  // Every edit goes through the list's messages, so each is one undo step.
  if (asked.typing_ended) combine_ui::end_gesture(combine_);
  // Row numbers are positions in the list as it was drawn, so the click is applied before the move
  // and the sort, which can change the order. Any finished typing is closed before that, which
  // keeps it an undo step of its own.
  if (asked.select) {
    combine_ui::apply_message(combine_, combine_ui::msg::Click{*asked.select, {asked.shift, asked.ctrl}});
  }
  if (asked.move)
    combine_ui::apply_message(combine_, combine_ui::msg::MoveEntry{asked.move->first, asked.move->second});
  if (asked.sort) combine_ui::apply_message(combine_, combine_ui::msg::Sort{*asked.sort});
  // This message needs the hooks, since opening the prompt goes through open_unlock. A row sends
  // its own position, while the toolbar's "Unlock…" below sends none and the point under its
  // button.
  if (asked.unlock) {
    combine_ui::apply_message(combine_, combine_ui::msg::OpenUnlock{asked.unlock->first, asked.unlock->second}, hooks);
  }
  switch (action) {
    case ToolbarAction::Add:
      ctx.pickers().choose({.kind = PickerKind::OpenMany,
                            .title = std::string(i18n::tr("Add files")),
                            .filters = file_filters(FilePurpose::AddToCombine),
                            .typed = {"combine_choice", "File", "PDF", "Add", 420, nullptr, nullptr},
                            .about = AddChoice{}},
                           [this](Ctx& ctx, std::vector<std::filesystem::path> paths) {
                             add_paths(ctx, {paths.begin(), paths.end()});
                           });
      break;
    case ToolbarAction::Up: combine_ui::apply_message(combine_, combine_ui::msg::MoveUp{}); break;
    case ToolbarAction::Down: combine_ui::apply_message(combine_, combine_ui::msg::MoveDown{}); break;
    case ToolbarAction::Remove: combine_ui::apply_message(combine_, combine_ui::msg::RemoveSelected{}); break;
    case ToolbarAction::Undo:
    case ToolbarAction::Redo:
      // Undo and redo run as the application's commands, not as messages to the list, and a
      // failure is shown as a notice.
      if (auto ran = ctx.commands().run(ctx, action == ToolbarAction::Undo ? "edit.undo" : "edit.redo"); !ran.ok()) {
        ctx.notices().show(ran.error());
      }
      break;
    case ToolbarAction::Unlock:
      combine_ui::apply_message(combine_, combine_ui::msg::OpenUnlock{std::nullopt, unlock_at_}, hooks);
      break;
    case ToolbarAction::None: break;
  }
  // Comes last, so that the combination starts from the list with this frame's edits already
  // applied.
  if (combine) run(ctx);
}

}  // namespace vl::desktop
