/*
 * Lays out and paints the tool hub's pieces straight onto ImGui's draw list, at the cursor and in
 * screen coordinates. Rows and the link go through one path: press_area reserves the space and
 * senses the pointer, the hover fill, icon, badge and title are painted over that same rectangle,
 * and the click goes back to the caller, so nothing here runs a command or changes a page.
 * Painting follows sensing because the hover fill must lie under the rest. Sizes are written in
 * points and scaled by px() where they are used; texts are translated before they are measured,
 * since their width decides where a title is cut.
 */
#include "hub_paint.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <string>

#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/i18n.hpp"
#include "desktop/icons.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "hub_rows.hpp"

namespace vl::desktop::hub_paint {
namespace {

using command_table::ToolHubEntry;
using Kind = command_table::ToolStatus::Kind;

float px(float points) { return ui_scale::px(points); }

// Side of the header's square buttons and height of a row, in points; px() is applied at the point
// of use so that a change of scale takes effect in the next frame.
constexpr float kHeader = 26;
constexpr float kRow = 34;
constexpr float kBadgeText = 9.5f;
// The "Ready" badge is green in both looks.
constexpr theme::Colour kReadyFill{221, 243, 228, 255};
constexpr theme::Colour kReadyText{30, 123, 67, 255};
constexpr theme::Colour kWhite{255, 255, 255, 255};

// The wrap width of 0 keeps the text on one line and FLT_MAX sets no limit to it. The end is
// passed explicitly because a string_view need not end in a null character.
ImVec2 text_size(const theme::Font& font, std::string_view text) {
  return font.face->CalcTextSizeA(font.size, FLT_MAX, 0, text.data(), text.data() + text.size());
}

// The position is rounded to whole pixels, since glyphs drawn between two pixels look blurred.
void paint_text(ImDrawList& list, const theme::Font& font, ImVec2 at, const theme::Colour& colour,
                std::string_view text) {
  list.AddText(font.face, font.size, ImVec2(std::round(at.x), std::round(at.y)), theme::packed(colour), text.data(),
               text.data() + text.size());
}

// The text with its left edge at left, centred on middle, cut short with
// an ellipsis where it would pass right.
void paint_line(ImDrawList& list, const theme::Font& font, float left, float right, float middle,
                const theme::Colour& colour, std::string_view text) {
  // A badge wider than a narrow row can put right before left; the room is then taken as zero
  // rather than negative.
  const std::string shown = fit_to_width(text, std::max(right - left, 0.0f), "\u2026",
                                         [&font](std::string_view t) { return text_size(font, t).x; });
  // The height is measured on the shortened text, the one that is painted, to centre it on middle.
  paint_text(list, font, ImVec2(left, middle - text_size(font, shown).y / 2), colour, shown);
}

// A badge: the text in a rounded box 10 points wider than it and 16 high,
// centred on centre.
void paint_badge(ImDrawList& list, std::string_view text, ImVec2 centre, const theme::Colour& fill,
                 const theme::Colour& ink) {
  const theme::Font font = theme::semibold(kBadgeText);
  const ImVec2 size = text_size(font, text);
  // At scale 1 a text 30 wide gives a half width of 15 + 5 = 20, so the box is 40 wide.
  const float half_width = size.x / 2 + px(5), half_height = px(8);
  list.AddRectFilled(ImVec2(centre.x - half_width, centre.y - half_height),
                     ImVec2(centre.x + half_width, centre.y + half_height), theme::packed(fill), px(4));
  paint_text(list, font, ImVec2(centre.x - size.x / 2, centre.y - size.y / 2), ink, text);
}

// The 10 points are the 5 that paint_badge adds on either side. The two must change together, as
// the rows use this width to place the badge and to end the title before it.
float badge_width(std::string_view text) { return text_size(theme::semibold(kBadgeText), text).x + px(10); }

// What press_area sensed this frame; both stay false for an area out of view.
struct Press {
  bool clicked = false;
  bool hovered = false;
};
// A clickable area of that size at the cursor that its caller paints,
// known to automation by its role and label; the tooltip (none when
// empty) shows while the pointer is over it. Only its part in view is
// sensed and listed: rows scrolled away are neither.
Press press_area(Ctx& ctx, const std::string& key, std::string_view role, std::string_view label,
                 std::string_view tooltip, ImVec2 size) {
  Widgets& widgets = ctx.widgets();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImDrawList& list = *ImGui::GetWindowDrawList();
  const ImVec2 low = list.GetClipRectMin(), high = list.GetClipRectMax();
  // The overlap of the area with the window's clip rectangle, as left, top, right, bottom. A row
  // from y 90 to 124 in a list whose view ends at 100 is sensed from 90 to 100 only.
  const std::array<float, 4> rect{std::max(at.x, low.x), std::max(at.y, low.y), std::min(at.x + size.x, high.x),
                                  std::min(at.y + size.y, high.y)};
  // With no overlap the space is still reserved; without it the list's content would shrink as
  // rows leave the view and scrolling would jump.
  if (rect[2] <= rect[0] || rect[3] <= rect[1]) {
    ImGui::Dummy(size);
    return {};
  }
  // The key after ## tells apart areas that carry the same label, such as two commands with equal
  // names.
  const Widgets::Sense sense = widgets.acting_area(std::string(label) + "##hub-" + key, rect, role);
  // The full size is reserved, not the visible part, so that the layout does not depend on how far
  // the list is scrolled.
  ImGui::Dummy(size);
  // The text goes through "%s" because SetTooltip takes a format: a percent sign in a translation
  // would otherwise be read as a directive.
  if (sense.hovered && !tooltip.empty()) ImGui::SetTooltip("%s", std::string(tooltip).c_str());
  return {sense.released, sense.hovered};
}

theme::Colour accent(const ToolHubEntry& tool) { return {tool.accent[0], tool.accent[1], tool.accent[2], 255}; }

}  // namespace

HeaderPress header(Ctx& ctx, std::string_view title, bool back) {
  Widgets& widgets = ctx.widgets();
  HeaderPress press;
  const float side = px(kHeader);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // Read before the buttons move the cursor, as the room left is counted from the cursor's place.
  const float width = ImGui::GetContentRegionAvail().x;
  // The buttons are as high as a text field, centred on the title's line.
  const float button_top = at.y + std::max((side - ImGui::GetFrameHeight()) / 2, 0.0f);
  float left = at.x;
  if (back) {
    ImGui::SetCursorScreenPos(ImVec2(left, button_top));
    press.back = widgets.icon_button("chevron-left", i18n::tr("Back to all tools"), true, side);
    // With a back button the title starts 26 + 6 = 32 points further right; without one it starts
    // at the panel's edge.
    left += side + px(6);
  }
  const float right = at.x + width - side;
  ImGui::SetCursorScreenPos(ImVec2(right, button_top));
  press.close = widgets.icon_button("x", i18n::tr("Close panel"), true, side);
  ImGui::SetCursorScreenPos(ImVec2(left, at.y));
  // The title gets what lies between the buttons less a gap of 6 points, and at least 1 pixel, so
  // that a very narrow panel does not ask for a negative width.
  widgets.fitted_label(i18n::tr(title), {std::max(right - left - px(6), 1.0f), side}, theme::semibold(15.5f),
                       ctx.palette().text);
  // The cursor has been placed by hand for the buttons and the title, so it is set below the
  // header explicitly; the caller continues from here.
  ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + side + px(6)));
  return press;
}

bool tool_row(Ctx& ctx, const ToolHubEntry& tool) {
  const theme::Palette& palette = ctx.palette();
  const float width = ImGui::GetContentRegionAvail().x, height = px(kRow);
  const ImVec2 min = ImGui::GetCursorScreenPos();
  const std::string title(i18n::tr(tool.title));
  // A link to the tool's page: its title is also a button's of the strip
  // or a menu's, and the palette's rows are the window's list items.
  const Press press = press_area(ctx, "tool-" + std::string(tool.id), "Link", title,
                                 i18n::tr(tool_hub::hover_text(tool.status)), ImVec2(width, height));
  const ImVec2 max(min.x + width, min.y + height);
  const float middle = (min.y + max.y) / 2;
  ImDrawList& list = *ImGui::GetWindowDrawList();
  if (press.hovered) list.AddRectFilled(min, max, theme::packed(palette.hover_fill), px(6));
  icons::paint(list, {min.x + px(6), min.y + px(7), min.x + px(26), min.y + px(27)}, tool.icon, std::round(px(19)),
               theme::packed(accent(tool)));
  // Where the title has to stop. It starts 6 points from the right edge and moves left for
  // whatever is painted there: a badge 40 wide at scale 1 leaves 5 + 40 + 6 = 51 free of the
  // title.
  float end = max.x - px(6);
  if (tool.badge) {
    const std::string badge(i18n::tr(*tool.badge));
    const float badge_w = badge_width(badge);
    paint_badge(list, badge, ImVec2(max.x - px(5) - badge_w / 2, middle), palette.accent, kWhite);
    end = max.x - px(5) - badge_w - px(6);
  } else if (tool.status.kind == Kind::Planned && press.hovered) {
    // This branch is reached only without a badge, so the two never share the right end. The title
    // is shortened while the word shows and gets its room back when the pointer leaves.
    const theme::Font font = theme::medium(10.5f);
    const std::string unavailable(i18n::tr("Unavailable"));
    const ImVec2 size = text_size(font, unavailable);
    const float left = max.x - px(10) - size.x;
    paint_text(list, font, ImVec2(left, middle - size.y / 2), palette.text_muted, unavailable);
    end = left - px(6);
  }
  paint_line(list, theme::proportional(13.5f), min.x + px(36), end, middle, palette.text, title);
  return press.clicked;
}

bool command_row(Ctx& ctx, const ToolHubEntry& tool, const command_table::ToolHubItem& item, std::size_t index) {
  const theme::Palette& palette = ctx.palette();
  const CommandTable& commands = ctx.commands();
  const bool handled = commands.has(item.command);
  // The refusal is looked up only for a command that has a handler; command_note tells the two
  // cases apart through handled. The note is needed before press_area, which takes its text as the
  // tooltip.
  const tool_hub::CommandNote note =
      tool_hub::command_note(item, handled, handled ? commands.why_not(ctx, item.command) : std::nullopt);
  const float width = ImGui::GetContentRegionAvail().x, height = px(kRow);
  const ImVec2 min = ImGui::GetCursorScreenPos();
  const std::string label(i18n::tr(item.label));
  const Press press =
      press_area(ctx, "command-" + std::to_string(index), "Button", label, note.text, ImVec2(width, height));
  const ImVec2 max(min.x + width, min.y + height);
  const float middle = (min.y + max.y) / 2;
  ImDrawList& list = *ImGui::GetWindowDrawList();
  if (press.hovered) list.AddRectFilled(min, max, theme::packed(palette.hover_fill), px(6));
  // A row that is not ready loses the tool's accent, and below also the text colour, but it still
  // senses clicks and returns them; refusing is left to whoever runs the command.
  icons::paint(list, {min.x + px(6), min.y + px(8), min.x + px(24), min.y + px(26)}, item.icon, std::round(px(17)),
               theme::packed(note.ready ? accent(tool) : palette.text_muted));
  float end = max.x - px(5);
  if (note.badge) {
    const std::string badge(i18n::tr(*note.badge));
    const float badge_w = badge_width(badge);
    // The badge is placed by its right edge: its centre lies half its width to the left of end.
    // The fill follows note.ready, not the badge's words.
    paint_badge(list, badge, ImVec2(end - badge_w / 2, middle), note.ready ? kReadyFill : palette.border,
                note.ready ? kReadyText : palette.text_muted);
    end -= badge_w + px(6);
  }
  paint_line(list, theme::proportional(13), min.x + px(34), end, middle, note.ready ? palette.text : palette.text_muted,
             label);
  return press.clicked;
}

void note(Ctx& ctx, std::string_view text) {
  const theme::Palette& palette = ctx.palette();
  const float width = ImGui::GetContentRegionAvail().x, margin = px(10);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // The text first, on the upper layer: its lines give the box's height.
  ImDrawList& list = *ImGui::GetWindowDrawList();
  // Two layers let the box be painted after the text and still lie under it. The split must be
  // merged again before returning, or the window's later painting would stay on one of the layers.
  list.ChannelsSplit(2);
  list.ChannelsSetCurrent(1);
  {
    const theme::FontScope font(theme::proportional(12));
    ImGui::SetCursorScreenPos(ImVec2(at.x + margin, at.y + margin));
    ctx.widgets().paragraph(i18n::tr(text), width - 2 * margin, palette.text);
  }
  // The last item is the paragraph just laid out, so this has to be read before another item is
  // added.
  const float bottom = ImGui::GetItemRectMax().y + margin;
  list.ChannelsSetCurrent(0);
  list.AddRectFilled(at, ImVec2(at.x + width, bottom), theme::packed(palette.accent_soft), px(8));
  list.ChannelsMerge();
  // Starting again at the box's bottom and adding the gap as an item makes the next widget follow
  // the box, lower margin included.
  ImGui::SetCursorScreenPos(ImVec2(at.x, bottom));
  ImGui::Dummy(ImVec2(width, px(6)));
}

bool link(Ctx& ctx, std::string_view text) {
  const std::string shown(i18n::tr(text));
  const theme::Font font = theme::medium(13);
  const ImVec2 size = text_size(font, shown);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // The area is 4 points higher than the text, which is painted 2 points down, so the link can be
  // hit a little above and below its letters.
  const bool pressed = press_area(ctx, std::string(text), "Button", shown, {}, ImVec2(size.x, size.y + px(4))).clicked;
  paint_text(*ImGui::GetWindowDrawList(), font, ImVec2(at.x, at.y + px(2)), ctx.palette().accent, shown);
  return pressed;
}

}  // namespace vl::desktop::hub_paint
