/*
 * Draws the strip of document tabs with Home, Open, shortcut help and the theme menu, and turns
 * clicks on it into tab changes, requests and commands. Each drawing builds the faces afresh from
 * the open views, measures them, decides whether they overflow and how wide a tab may be, then
 * places everything from left to right. Between frames it keeps the scroll last shown, a scroll
 * still to apply, and the active tab and view count last seen. An arrow works from the last
 * frame's scroll and its result is applied in the next one, so scrolling needs further frames and
 * the code asks for repaints.
 */
#include "tab_strip.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "base/utf8.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/panel_host.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/shortcut_hint.hpp"
#include "desktop/models/workspace_modes.hpp"
#include "desktop/requests/closing.hpp"
#include "desktop/rtl_display.hpp"
#include "desktop/settings.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "engine/engine.hpp"

namespace vl::desktop {
namespace {

// Sizes before scaling. This is the height of the strip; the tabs have their own,
// tab_layout::kHeight, and stand on the strip's bottom edge.
constexpr float kHeight = 38;
constexpr float kLeftMargin = 8;
constexpr float kRightMargin = 10;
constexpr float kButton = 28;
// Must hold two kButton widths, 56, and the gap between them, because the room for tabs is worked
// out from this value while draw_end places the buttons from kButton.
constexpr float kEndRoom = 68;  // the two buttons at the right end
constexpr float kLabelText = 13;
constexpr float kLabelAt = 28;  // from the tab's left edge
constexpr float kClose = 20;
// Measured to the centre of the close button, not to its edge: at 20 wide it spans from 26 to 6
// before the tab's right edge.
constexpr float kCloseFromRight = 16;
constexpr float kDirtyDot = 4;
constexpr float kCorner = 7;

float px(float points) { return ui_scale::px(points); }

// Measures with the given font without making it current. FLT_MAX and 0 switch off the width limit
// and wrapping, so the result is the length of the text's widest line.
float text_width(const theme::Font& font, std::string_view text) {
  return font.face->CalcTextSizeA(font.size, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
}

// A tab's face and what it is for.
struct TabFace {
  engine::DocumentId id = 0;
  // The position in ctx.tabs().views(), which activate and CloseTabAsking are given. It can differ
  // from the face's place in the vector: when the second of three views has no document, the third
  // view's face is second but keeps index 2.
  std::size_t index = 0;
  std::string name;  // the file's name, whole
  std::string tooltip;
  bool unsaved = false;
  float natural = 0;  // width at its short name
};

// A theme with the command that sets it. The button at the right end shows the current theme's
// icon, and the menu shows the labels.
struct ThemeChoice {
  ThemePreference preference;
  std::string_view command;
  std::string_view icon;
  std::string_view label;
};
// draw_end indexes this by the value of ThemePreference, so the rows must stay in the enum's
// order, starting at 0, with one for each value. A row out of place would show the wrong icon and
// tooltip.
constexpr ThemeChoice kThemes[] = {
    {ThemePreference::System, "view.theme.system", "settings", "Use system setting"},
    {ThemePreference::Light, "view.theme.light", "sun", "Light gray"},
    {ThemePreference::Dark, "view.theme.dark", "moon", "Dark gray"},
};

std::vector<TabFace> faces(const Ctx& ctx) {
  std::vector<TabFace> out;
  const theme::Font font = theme::proportional(kLabelText);
  const std::vector<DocView>& views = ctx.tabs().views();
  for (std::size_t i = 0; i < views.size(); ++i) {
    const engine::Document* document = ctx.engine().document(views[i].id);
    if (!document) continue;  // its document went: no tab
    TabFace face;
    face.id = views[i].id;
    face.index = i;
    // The file's name on the tab; the title the document asks to show is in
    // the window's title and the tooltip.
    face.name = document->name();
    face.unsaved = document->changed();
    const std::string path = document->path() ? base::utf8::lossy(document->path()->string()) : std::string();
    face.tooltip =
        tab_layout::tooltip(widgets::display_order(face.name), widgets::display_order(document->display_title()),
                            widgets::display_order(path), face.unsaved);
    // Measured in display order, as the label is drawn, because reordering right-to-left text can
    // change its width. This must use the same font and surround as document_tab, or the overflow
    // decision and the tabs drawn would disagree.
    face.natural = text_width(font, std::string(widgets::display_order(tab_layout::short_name(face.name)))) +
                   px(tab_layout::kAroundLabel);
    out.push_back(std::move(face));
  }
  return out;
}

// One document tab at the cursor; whether its body and its close button
// were clicked.
struct TabClicks {
  bool body = false;
  bool close = false;
};
TabClicks document_tab(Ctx& ctx, const TabFace& face, bool active, std::optional<float> cap) {
  const theme::Palette& palette = ctx.palette();
  const theme::Font font = theme::proportional(kLabelText);
  const float around = px(tab_layout::kAroundLabel);
  std::string label = tab_layout::short_name(face.name);
  if (cap) {
    // With a cap of 150 and a surround of 60, the text gets 90. A cap below the surround gives 0
    // instead of a negative room.
    const float room = std::max(*cap - around, 0.0f);
    label = tab_layout::fit_title(label, [&](std::string_view text) {
      // Candidates are tested in display order but kept in logical order; the label is reordered
      // once, after it has been fitted.
      return text_width(font, std::string(widgets::display_order(text))) <= room;
    });
  }
  const std::string shown = std::string(widgets::display_order(label));
  // A short label makes a tab narrower than the cap, since the cap is an upper limit and not a
  // common width.
  float width = text_width(font, shown) + around;
  if (cap) width = std::min(width, *cap);
  const std::array<float, 2> size{width, px(tab_layout::kHeight)};
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // Out of the area's view: room kept, nothing drawn or listed.
  if (!ImGui::IsRectVisible(ImVec2(size[0], size[1]))) {
    // The empty item keeps the tab's full width in the layout, so the scroll range and the places
    // of later tabs stay the same, and an active tab that is out of view can still be scrolled to.
    ImGui::Dummy(ImVec2(size[0], size[1]));
    return {};
  }
  // The document's id, not its index, so a tab's widgets keep their identity when a tab before it
  // closes.
  const std::string key = std::to_string(face.id);
  const Widgets::PaintedPress body = ctx.widgets().painted_tab(
      key, face.unsaved ? face.name + std::string(i18n::tr(" (edited)")) : face.name, size, active);
  const ImVec2 max(at.x + size[0], at.y + size[1]);
  const float middle = (at.y + max.y) / 2;
  const ImVec2 close_min(max.x - px(kCloseFromRight) - px(kClose) / 2, middle - px(kClose) / 2);
  // The close button lies over the tab's body and is submitted after it, so the cursor has to be
  // moved here by hand and put back afterwards.
  ImGui::SetCursorScreenPos(close_min);
  const Widgets::PaintedPress close = ctx.widgets().painted_button(
      "close-" + key, i18n::fill(i18n::tr("Close {name}"), {{"name", face.name}}), {px(kClose), px(kClose)});
  // The tab's whole rectangle as the last item, so that the next tab
  // follows it on the same line and a scroll into view takes all of it.
  ImGui::SetCursorScreenPos(at);
  ImGui::Dummy(ImVec2(size[0], size[1]));

  ImDrawList& list = *ImGui::GetWindowDrawList();
  // Taken from both widgets, so the tab keeps its hover look while the pointer is on its close
  // button.
  const bool hovered = body.hovered || close.hovered;
  if (active || hovered) {
    list.AddRectFilled(at, max, theme::packed(active ? palette.toolbar : palette.hover_fill), px(kCorner),
                       ImDrawFlags_RoundCornersTop);
  }
  const float label_height = font.size;
  // Rounded to whole pixels, because glyphs placed between pixels look blurred.
  list.AddText(font.face, font.size, ImVec2(std::round(at.x + px(kLabelAt)), std::round(middle - label_height / 2)),
               theme::packed(active ? palette.text : palette.text_muted), shown.data(), shown.data() + shown.size());
  const ImVec2 close_centre(close_min.x + px(kClose) / 2, middle);
  if (close.hovered) {
    list.AddRectFilled(close_min, ImVec2(close_min.x + px(kClose), close_min.y + px(kClose)),
                       theme::packed(palette.border), px(4));
  }
  // The dot and the cross share one place. An unsaved tab shows the dot until it is hovered, then
  // the cross; a saved one shows the cross when active or hovered and is otherwise blank.
  if (!face.unsaved || hovered) {
    if (active || hovered) {
      const std::string_view cross = "\u00d7";
      const theme::Font mark = theme::proportional(kLabelText + 2);
      const float w = text_width(mark, cross);
      list.AddText(mark.face, mark.size, ImVec2(std::round(close_centre.x - w / 2), std::round(middle - mark.size / 2)),
                   theme::packed(palette.text_muted), cross.data(), cross.data() + cross.size());
    }
  } else {
    list.AddCircleFilled(close_centre, px(kDirtyDot), theme::packed(active ? palette.text : palette.text_muted));
  }
  if (body.hovered && !close.hovered) ImGui::SetTooltip("%s", face.tooltip.c_str());
  // A press reported by both widgets counts as a close, so closing a background tab doesn't
  // activate it first.
  return {body.pressed && !close.pressed, close.pressed};
}

// The tabs between the arrows, in an area at most room wide that scrolls
// sideways; the scroll it shows.
tab_layout::Scroll draw_tabs(Ctx& ctx, const std::vector<TabFace>& tabs, float room, float gap,
                             std::optional<float> cap, bool reveal_active, std::optional<float> scroll_to) {
  float content = 0;
  // Adds a gap after the last tab too: three tabs of 100 with a gap of 4 count as 312. It must use
  // the same cap as document_tab, or the area would be too wide or too narrow for its tabs.
  for (const TabFace& face : tabs) content += (cap ? std::min(face.natural, *cap) : face.natural) + gap;
  // At least 1, because ImGui takes a child width of 0 to mean the rest of the line, which would
  // happen with no tabs or no room.
  const float width = std::max(std::min(content, room), 1.0f);
  ImGui::BeginChild("document_tabs", ImVec2(width, px(tab_layout::kHeight)), false,
                    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  // The scroll calls set a target that ImGui applies at a later frame, and the last one made wins:
  // the wheel overrides an arrow's scroll, and revealing the active tab overrides both.
  if (scroll_to) ImGui::SetScrollX(*scroll_to);
  // The wheel turned over the tabs moves them sideways.
  if (ImGui::IsWindowHovered() && ImGui::GetIO().MouseWheel != 0) {
    // Turning the wheel up gives a positive value and moves towards the left end, by half the
    // narrowest tab for each notch.
    ImGui::SetScrollX(ImGui::GetScrollX() - ImGui::GetIO().MouseWheel * px(tab_layout::kNarrowest) / 2);
  }
  std::optional<std::size_t> close;
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    if (i > 0) ImGui::SameLine(0, gap);
    const bool active = ctx.tabs().active() == tabs[i].index;
    const TabClicks clicks = document_tab(ctx, tabs[i], active, cap);
    if (clicks.body) ctx.tabs().activate(tabs[i].index);
    // Held back until the loop is done and the child window is closed, so the request isn't raised
    // halfway through drawing the tabs.
    if (clicks.close) close = tabs[i].index;
    // Centres the last item, which document_tab leaves as the tab's whole rectangle even when the
    // tab was out of view.
    if (active && reveal_active) ImGui::SetScrollHereX(0.5f);
  }
  // Read before EndChild, since these calls report on the current window and would afterwards
  // describe the strip's parent.
  const tab_layout::Scroll scroll{ImGui::GetScrollX(), ImGui::GetScrollMaxX()};
  ImGui::EndChild();
  if (close) ctx.requests().ask(ctx, CloseTabAsking{*close});
  return scroll;
}

// Keyboard shortcuts and the display theme, at the right end.
void draw_end(Ctx& ctx, canvas::Rect area) {
  const theme::Palette& palette = ctx.palette();
  const float middle = (area[1] + area[3]) / 2;
  const float gap = px(tab_layout::kSpacing);
  const float right = area[2] - px(kRightMargin);
  const ThemeChoice& theme = kThemes[static_cast<std::size_t>(ctx.settings().theme)];
  // Placed back from the right edge, whatever the tabs took up. The area holds left, top, right
  // and bottom, in that order.
  ImGui::SetCursorScreenPos(ImVec2(right - 2 * px(kButton) - gap, middle - px(kButton) / 2));
  // The button is drawn either way; while the command is disabled, a click on it does nothing.
  const bool shortcuts_enabled = ctx.commands().enabled(ctx, "help.shortcuts");
  if (ctx.widgets()
          .tool_button("circle-help", i18n::tr("Keyboard shortcuts"), false, false, px(kButton), palette)
          .primary &&
      shortcuts_enabled) {
    (void)ctx.commands().run(ctx, "help.shortcuts");
  }
  ImGui::SameLine(0, gap);
  const std::string theme_tip = std::string(i18n::tr("Display theme")) + ": " + std::string(i18n::tr(theme.label));
  // The name here and in BeginPopup must be the same, or the button would toggle a popup that is
  // never drawn.
  toggle_popup("theme-menu",
               ctx.widgets().tool_button(theme.icon, theme_tip, false, false, px(kButton), palette).primary);
  if (ImGui::BeginPopup("theme-menu")) {
    for (const ThemeChoice& choice : kThemes) {
      // The choices are the View menu's commands; the strip only offers them.
      if (ctx.widgets().menu_row(i18n::tr(choice.label), ctx.settings().theme == choice.preference, palette) &&
          ctx.commands().enabled(ctx, choice.command)) {
        (void)ctx.commands().run(ctx, choice.command);
        // Reached after a choice whose command was enabled; a click on a disabled one doesn't get
        // to this call.
        ImGui::CloseCurrentPopup();
      }
    }
    ImGui::EndPopup();
  }
}

}  // namespace

void TabStrip::attach(CommandTable&, Requests& requests) { requests.expect<CloseTabAsking>(); }

float TabStrip::thickness(const Ctx& ctx) const {
  // Given without px(), unlike the sizes in draw. It is 0 in a workspace mode that hides the bars.
  return workspace_modes::shows_bars(ctx.panels().mode()) ? kHeight : 0;
}

void TabStrip::draw(Ctx& ctx, canvas::Rect area) {
  const theme::Palette& palette = ctx.palette();
  ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(area[0], area[1]), ImVec2(area[2], area[3]),
                                            theme::packed(palette.canvas_background));
  const float gap = px(tab_layout::kSpacing);
  // Makes a plain SameLine() below use this gap. It must be popped at the end, so an early return
  // added between the two would leave ImGui's style stack unbalanced.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(gap, gap));
  const float middle = (area[1] + area[3]) / 2;
  ImGui::SetCursorScreenPos(ImVec2(area[0] + px(kLeftMargin), middle - px(kButton) / 2));
  const bool home = !ctx.tabs().active_view();
  if (ctx.widgets().tool_button("house", i18n::tr("Home"), home, false, px(kButton), palette).primary) {
    ctx.tabs().deactivate();
  }

  const std::string open = std::string(i18n::tr("Open"));
  // The Open button comes after the tabs, so its width is worked out beforehand from its text to
  // keep room for it. The font and additions should follow icon_text_button's look.
  const float open_width = text_width(theme::medium(kLabelText), open) + px(38) + px(12);
  ImGui::SameLine();
  const float start = ImGui::GetCursorScreenPos().x;
  // What remains between Home and Open: with the area from 0 to 1000, start at 40 and an
  // open_width of 80, it is 1000 - 10 - 40 - 68 - 80 = 802 at scale 1. A narrow window gives 0,
  // not a negative width.
  float room = std::max(area[2] - px(kRightMargin) - start - px(kEndRoom) - open_width, 0.0f);
  const std::vector<TabFace> tabs = faces(ctx);
  std::vector<float> widths;
  for (const TabFace& face : tabs) widths.push_back(face.natural);
  const float narrowest = px(tab_layout::kNarrowest);
  const bool overflow = tab_layout::overflow(widths, room, gap, narrowest);
  // Overflow is decided with the full room, and then both arrows and their gaps are taken off
  // before the cap is worked out, so the capped tabs fit between the arrows.
  if (overflow) room = std::max(room - 2 * (gap + px(tab_layout::kArrow)), 0.0f);
  const std::optional<float> cap = tab_layout::width_cap(widths, room, gap, narrowest);

  const std::pair<std::optional<std::size_t>, std::size_t> now{ctx.tabs().active(), ctx.tabs().views().size()};
  // True when the active tab or the number of views has changed since the last drawing. Revealing
  // the tab on every frame would undo the user's own scrolling.
  const bool reveal = seen_ != now;
  seen_ = now;
  // The last frame's scroll, copied because the left arrow is drawn before this frame's is known
  // and scroll_ is overwritten before the right arrow. Both arrows thus judge and step from the
  // same position.
  const tab_layout::Scroll scroll = scroll_;
  const float step = narrowest + gap;
  // Keeps the cursor's x and sets its height, so it must be called at the arrow's place in the
  // row.
  const auto arrow = [&](std::string_view icon, std::string_view tooltip, bool enabled) {
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, middle - px(tab_layout::kArrow) / 2));
    return ctx.widgets().icon_button(icon, i18n::tr(tooltip), enabled, px(tab_layout::kArrow));
  };
  std::optional<float> to;
  if (overflow && arrow("chevron-left", "Scroll tabs left", tab_layout::can_scroll_left(scroll))) {
    to = tab_layout::scrolled_left(scroll, step);
  }
  if (overflow) ImGui::SameLine();
  ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, area[3] - px(tab_layout::kHeight)));
  // The exchange hands over a pending scroll once and clears it; otherwise the tabs would be
  // pulled back to it on each frame.
  const tab_layout::Scroll shown =
      draw_tabs(ctx, tabs, room, gap, cap, reveal, std::exchange(scroll_to_, std::nullopt));
  // A scroll asked for shows a frame later, and the arrows follow it one
  // more frame after that.
  const bool moving = reveal || shown.offset != scroll.offset || shown.largest != scroll.largest;
  scroll_ = shown;
  if (overflow) {
    ImGui::SameLine();
    if (arrow("chevron-right", "Scroll tabs right", tab_layout::can_scroll_right(scroll))) {
      to = tab_layout::scrolled_right(scroll, step);
    }
  }
  // Kept for the next drawing, as this frame's tabs have already been laid out.
  if (to) scroll_to_ = to;
  if (to || moving) {
    // A steady frame asks for no repaint, so the strip comes to rest once nothing moves. The
    // window may be null and is tested first.
    if (shell::Context* window = ctx.window()) window->request_repaint();
  }

  ImGui::SameLine(0, 2 * gap);
  ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, middle - Widgets::flat_height() / 2));
  // Queued, whereas the theme and shortcut commands are run on the spot.
  if (ctx.widgets().icon_text_button("plus", open, palette)) ctx.commands().queue(ctx, "file.open");
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", with_shortcut("Open a PDF ({key})", "file.open").c_str());
  draw_end(ctx, area);
  ImGui::PopStyleVar();
}

}  // namespace vl::desktop
