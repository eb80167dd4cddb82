// The wrappers that are pressed: text, pill and flat buttons, the closing
// buttons of a dialog, icon and tool buttons, and the organiser's gap
// button.
#include "desktop/widgets.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "desktop/i18n.hpp"
#include "desktop/icons.hpp"
#include "desktop/ui_scale.hpp"
#include "widget_parts.hpp"

namespace vl::desktop {
using namespace widget_parts;
namespace {

// Sizes here are in points and pass through ui_scale::px before use. A pill's width and its drawn
// label both depend on kPillPadding, so a change to it moves them together.
constexpr float kPillHeight = 28;
constexpr float kPillPadding = 13;  // each side of the label
constexpr float kPillText = 12.5f;
constexpr float kButtonPadding = 12;  // each side of a field-high button's label
// The flat buttons of the bars: 30 high, the icon in an 18-point box 6
// inside the left edge, the label 30 from it (12 without an icon).
constexpr float kFlatText = 13;
constexpr float kFlatHeight = 30;
constexpr float kFlatPadding = 8;
constexpr float kFlatLabel = 30;
constexpr float kFlatIconAt = 6;
constexpr float kFlatIconBox = 18;
constexpr float kFlatIcon = 17;
constexpr float kFlatCorner = 6;

// An icon button's icon takes half its side, as the tool strip's 32-point
// buttons show 16-point icons.
constexpr float kIconShare = 0.5f;

// What an icon button shows: the icon when the set holds the name and the
// fonts draw it; the label in its place when they cannot; a name outside
// the set is a short text of its own ("100%").
struct IconFace {
  bool painted = false;
  std::string text;  // shown when not painted
};
// Gives the face in three cases, tested in this order: an unknown name becomes its own text, a
// known name with the fonts at hand is painted and has no text, and a known name without them
// falls back to the label.
IconFace icon_face(std::string_view icon, std::string_view label) {
  if (!icons::code(icon)) return {false, drawable(icon)};
  if (icons::available()) return {true, {}};
  return {false, drawable(label)};
}

// Both icon_text_width and icon_text_button ask this, so the room reserved for the icon and the
// drawing of it follow one answer.
bool paints_icon(std::string_view icon) { return !icon.empty() && icons::code(icon) && icons::available(); }

}  // namespace

// The whole label feeds the id, while shown_part gives the text reported as the button's name. The
// caller gets clickable's answer, with ImGui's own press as one of its inputs.
bool Widgets::text_button(std::string_view label, bool enabled, std::string_view hover) {
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  // SetKeyboardFocusHere applies to the next widget submitted, so it has to come before the
  // button. For a disabled button the test stops at enabled and action_for isn't called.
  if (enabled && action_for(id, shell::WidgetActionKind::Focus)) ImGui::SetKeyboardFocusHere();
  if (!enabled) ImGui::BeginDisabled();
  const bool pressed = ImGui::Button(toolkit_label(text).c_str());
  if (!enabled) ImGui::EndDisabled();
  return clickable(id, "Button", std::string(shown_part(text)), enabled, pressed, hover);
}

bool Widgets::button(std::string_view label, bool enabled, std::string_view hover) {
  // The dialogs' Cancel in a field's height, so that it lines up with the
  // fields and boxes beside it.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                      ImVec2(ui_scale::px(kButtonPadding), ImGui::GetStyle().FramePadding.y));
  // Half the frame height rounds the ends fully: a frame 30 high gets a radius of 15. The push
  // above keeps the vertical padding, so the height measured here is still that of the other
  // fields.
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, ImGui::GetFrameHeight() / 2);
  // The outline never gets thinner than one pixel, however small the scaled value is.
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, std::max(1.0f, ui_scale::px(1)));
  ImGui::PushStyleColor(ImGuiCol_Button, theme::packed(palette_->raised_fill));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, theme::packed(palette_->hover_fill));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, theme::packed(palette_->accent_soft));
  ImGui::PushStyleColor(ImGuiCol_Border, theme::packed(palette_->border));
  // The call has to stand between the pushes and the pops, since text_button takes its look from
  // the style stack. The pop counts below match the four colours and three variables pushed.
  const bool clicked = text_button(label, enabled, hover);
  ImGui::PopStyleColor(4);
  ImGui::PopStyleVar(3);
  return clicked;
}

// Lets a caller reserve room before the button exists. It uses the same padding that button
// pushes: at a scale of 1, a label 60 wide gives 60 + 2 * 12 = 84.
float Widgets::button_width(std::string_view label) {
  return label_width(shown_part(label)) + 2 * ui_scale::px(kButtonPadding);
}

// The one source of a pill's size, used by pill_button to draw and by closing_buttons to place. At
// a scale of 1, a label 50 wide gives a pill 76 by 28.
std::array<float, 2> Widgets::pill_size(std::string_view label) {
  return {text_size(theme::medium(kPillText), drawable(shown_part(label))).x + 2 * ui_scale::px(kPillPadding),
          ui_scale::px(kPillHeight)};
}

float Widgets::content_right() {
  const ImGuiWindow& window = *ImGui::GetCurrentWindow();
  // CursorMaxPos is in screen coordinates. Taking off the window's position and adding the scroll
  // gives the window-local x that SetCursorPosX expects: 500 on screen, in a window at 100
  // scrolled by 20, is 420.
  return window.DC.CursorMaxPos.x - window.Pos.x + window.Scroll.x;
}

float Widgets::shown_right() {
  // From the window's size rather than its content region, which stays
  // where it was when the host moves a dialog that grew back inside.
  const ImGuiWindow& window = *ImGui::GetCurrentWindow();
  // The right padding and the vertical scrollbar, if there is one, are taken off. A window 400
  // wide with 16 of padding, a 14 wide scrollbar and no scroll gives 370.
  return window.Size.x - window.WindowPadding.x - window.ScrollbarSizes.x + window.Scroll.x;
}

// The edge moves out to the widest content, but the visible limit has the last word. With right at
// 300, content to 340 and 320 shown, the result is 320.
float Widgets::closing_right(float right) { return std::min(std::max(right, content_right()), shown_right()); }

Widgets::ClosingButtons Widgets::closing_buttons(std::string_view primary, float right, const theme::Palette& palette,
                                                 bool primary_enabled) {
  const std::string_view cancel = i18n::tr("Cancel");
  // This must be read before the buttons are submitted, because they would themselves move the
  // content edge that closing_right looks at.
  right = closing_right(right);
  // Works back from the right edge so that the primary pill ends on it. With right at 400, pills
  // 70 and 80 wide and a spacing of 8, Cancel starts at 242 and ends at 312, and the primary pill
  // runs from 320 to 400.
  ImGui::SetCursorPosX(right - pill_size(primary)[0] - ImGui::GetStyle().ItemSpacing.x - pill_size(cancel)[0]);
  ClosingButtons pressed;
  pressed.cancel = pill_button(cancel, false, palette);
  // SameLine leaves the style's ItemSpacing.x between the pills, the same gap that was subtracted
  // above.
  ImGui::SameLine();
  // The enabled flag reaches the primary pill alone; Cancel can be pressed whatever its value.
  pressed.primary = pill_button(primary, true, palette, primary_enabled);
  return pressed;
}

// An invisible button takes the input and the pill is painted over its rectangle, so the greyed
// look has to come from shade, not from ImGui's own drawing.
bool Widgets::pill_button(std::string_view label, bool primary, const theme::Palette& palette, bool enabled) {
  const std::string text(label);
  // The same string goes to InvisibleButton under the same id stack, so this is also ImGui's id
  // for the item. Two pills with equal labels in one scope would share it.
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  if (enabled && action_for(id, shell::WidgetActionKind::Focus)) ImGui::SetKeyboardFocusHere();
  const std::array<float, 2> size = pill_size(text);
  if (!enabled) ImGui::BeginDisabled();
  const bool pressed = ImGui::InvisibleButton(text.c_str(), ImVec2(size[0], size[1]));
  if (!enabled) ImGui::EndDisabled();
  const bool hovered = enabled && ImGui::IsItemHovered();
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const float radius = ui_scale::px(kPillHeight) / 2;
  if (primary) {
    list.AddRectFilled(min, max, shade(hovered ? palette.accent_strong : palette.accent, enabled), radius);
  } else {
    list.AddRectFilled(min, max, shade(hovered ? palette.hover_fill : palette.raised_fill, enabled), radius);
    list.AddRect(min, max, shade(palette.border, enabled), radius, 0, ui_scale::px(1.2f));
  }
  const std::string shown = drawable(shown_part(text));
  const ImVec2 extent = text_size(theme::medium(kPillText), shown);
  // Rounding puts the text on whole pixels. A pill from y 100 to 128 with text 15 high gives
  // 106.5, drawn at 107.
  draw_text(ImVec2(std::round(min.x + ui_scale::px(kPillPadding)), std::round((min.y + max.y - extent.y) / 2)),
            theme::medium(kPillText), shade(primary ? theme::Colour{255, 255, 255, 255} : palette.text, enabled),
            shown);
  return clickable(id, "Button", std::string(shown_part(text)), enabled, pressed);
}

float Widgets::flat_height() { return ui_scale::px(kFlatHeight); }

// At a scale of 1, a label 60 wide takes 30 + 60 + 8 = 98 with a painted icon and 8 + 60 + 8 = 76
// without. An icon that can't be painted takes no room.
float Widgets::icon_text_width(std::string_view icon, std::string_view label) {
  const float left = ui_scale::px(paints_icon(icon) ? kFlatLabel : kFlatPadding);
  return left + text_size(theme::medium(kFlatText), drawable(shown_part(label))).x + ui_scale::px(kFlatPadding);
}

bool Widgets::icon_text_button(std::string_view icon, std::string_view label, const theme::Palette& palette,
                               bool enabled, bool open, std::string_view hover) {
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  if (enabled && action_for(id, shell::WidgetActionKind::Focus)) ImGui::SetKeyboardFocusHere();
  const theme::Font font = theme::medium(kFlatText);
  const std::string shown = drawable(shown_part(text));
  const ImVec2 extent = text_size(font, shown);
  // This must choose the same left offset as icon_text_width does, or the label would not fit the
  // rectangle made from that width.
  const bool painted = paints_icon(icon);
  const float left = ui_scale::px(painted ? kFlatLabel : kFlatPadding);
  if (!enabled) ImGui::BeginDisabled();
  const bool pressed = ImGui::InvisibleButton(text.c_str(), ImVec2(icon_text_width(icon, label), flat_height()));
  if (!enabled) ImGui::EndDisabled();
  // The flag keeps the hover fill working while an open popup blocks the window, when ImGui would
  // otherwise report no hover.
  const bool hovered = enabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByPopup);
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  ImDrawList& list = *ImGui::GetWindowDrawList();
  // A button passed as open keeps the fill without the pointer over it, even when disabled.
  if (hovered || open) list.AddRectFilled(min, max, theme::packed(palette.hover_fill), ui_scale::px(kFlatCorner));
  if (painted) {
    const float box = ui_scale::px(kFlatIconBox);
    // Centres the icon's box in the height: 30 high with a box of 18 leaves 6 above and below. The
    // box then spans 6 to 24 from the left edge, clear of the label at 30.
    const float top = (min.y + max.y - box) / 2;
    const float at = min.x + ui_scale::px(kFlatIconAt);
    icons::paint(list, {at, top, at + box, top + box}, icon, std::round(ui_scale::px(kFlatIcon)),
                 shade(palette.text, enabled));
  }
  draw_text(ImVec2(std::round(min.x + left), std::round((min.y + max.y - extent.y) / 2)), font,
            shade(palette.text, enabled), shown);
  return clickable(id, "Button", std::string(shown_part(text)), enabled, pressed, hover);
}

bool Widgets::icon_button(std::string_view icon, std::string_view tooltip, bool enabled, float width, float height,
                          bool selected) {
  // Icon and tooltip together make the identity, so buttons that share an icon stay apart as long
  // as their tooltips differ.
  const std::string name = std::string(icon) + "##" + std::string(tooltip);
  const a11y::NodeId id = ImGui::GetID(name.c_str());
  const IconFace face = icon_face(icon, tooltip);
  if (!enabled) ImGui::BeginDisabled();
  // A height of zero or less means the current frame height.
  const float side = height > 0 ? height : ImGui::GetFrameHeight();
  // A painted icon asks for a square; text asks for its own width and the frame padding on both
  // sides. The width argument is a minimum: text 40 wide with padding 8 makes 56, even if 24 was
  // asked for.
  const float fit =
      face.painted ? side : ImGui::CalcTextSize(face.text.c_str()).x + ImGui::GetStyle().FramePadding.x * 2;
  // The id stays the icon's and the tooltip's whatever is shown.
  // An icon on a bar or panel reads as a button by its hover, as toolbar
  // buttons do, rather than as a filled box among the texts.
  const auto colour = [](const theme::Colour& c) {
    return ImVec4(c[0] / 255.f, c[1] / 255.f, c[2] / 255.f, c[3] / 255.f);
  };
  ImGui::PushStyleColor(ImGuiCol_Button, selected ? colour(palette_->border) : ImVec4(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, colour(palette_->hover_fill));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, colour(palette_->border));
  // ImGui draws what stands before ### and leaves it out of the id, so the face can change between
  // text and icon without the button losing its state.
  const bool pressed = ImGui::Button((face.text + "###" + name).c_str(), ImVec2(std::max(width, fit), side));
  ImGui::PopStyleColor(3);
  if (face.painted) {
    const std::array<float, 4> box = last_item_rect();
    // The text colour is read before EndDisabled, while ImGui's reduced alpha still applies, so a
    // disabled button's icon is greyed too.
    icons::paint(*ImGui::GetWindowDrawList(), box, icon, std::round(ImGui::GetFontSize() * kTextIcon),
                 ImGui::GetColorU32(ImGuiCol_Text));
  }
  if (!enabled) ImGui::EndDisabled();
  const std::string hover(tooltip);
  // AllowWhenDisabled lets a greyed button still show its tooltip.
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", hover.c_str());
  const bool clicked = clickable(id, "Button", hover, enabled, pressed);
  if (selected) tree_.nodes[id].selected = true;
  return clicked;
}

// The first two values of a state are its border width and border colour, so no state here has a
// border. An empty fill has zero alpha, which tool_button skips.
IconButtonStyle tool_button_style(const theme::Palette& palette) {
  IconButtonStyle style;
  style.idle = {0, {}, {}, palette.text};
  style.hovered = {0, {}, palette.hover_fill, palette.text};
  style.pressed = style.hovered;
  style.selected = {0, {}, palette.accent, {255, 255, 255, 255}};
  style.focus = palette.accent;
  style.menu_mark = palette.text_muted;
  return style;
}

// Selected wins over pressed, and pressed over hovered, so a selected tool keeps its look under
// the pointer. The result refers into style, which must outlive it.
const StateColors& state_colors(const IconButtonStyle& style, bool selected, bool pressed, bool hovered) {
  if (selected) return style.selected;
  if (pressed) return style.pressed;
  if (hovered) return style.hovered;
  return style.idle;
}

// Turns away NaN, infinity, zero, negatives and anything above 4096; 4096 itself passes.
bool usable_side(float side) { return std::isfinite(side) && side > 0 && side <= 4096; }

// Limits a stroke to half the shorter side, where opposite strokes meet: 8 asked for in a box 20
// by 10 gives 5. Zero tells the caller to draw nothing.
float stroke_width(float width, std::array<float, 4> box) {
  if (!std::isfinite(width) || width <= 0) return 0;
  return std::min(width, std::min(box[2] - box[0], box[3] - box[1]) / 2);
}

Widgets::ToolPress Widgets::tool_button(std::string_view icon, std::string_view tooltip, bool selected, bool has_menu,
                                        float size, const theme::Palette& palette) {
  // The temporary style lives until the call returns, so the reference that state_colors gives out
  // remains valid throughout the drawing.
  return tool_button(icon, tooltip, selected, has_menu, size, tool_button_style(palette));
}

// The size is used as pixels, without ui_scale::px, while the style's widths and radius are points
// and are scaled here.
Widgets::ToolPress Widgets::tool_button(std::string_view icon, std::string_view tooltip, bool selected, bool has_menu,
                                        float size, const IconButtonStyle& style) {
  const std::string name = std::string(icon) + "##" + std::string(tooltip);
  const a11y::NodeId id = ImGui::GetID(name.c_str());
  const std::string hover(tooltip);
  ToolPress press;
  if (!usable_side(size)) {
    // Recorded, so that automation finds it greyed rather than missing,
    // as a point where it would have been.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    clickable(id, "Button", hover, false, false);
    // No item was submitted on this path, so the rectangle is set by hand, after clickable has
    // recorded the node.
    tree_.nodes[id].rect = std::array<float, 4>{at.x, at.y, at.x, at.y};
    return press;
  }
  if (ImGui::InvisibleButton(name.c_str(), ImVec2(size, size),
                             ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight)) {
    (ImGui::IsMouseReleased(ImGuiMouseButton_Right) ? press.secondary : press.primary) = true;
  }
  const bool hovered = ImGui::IsItemHovered();
  // The left button is required, so holding the right one leaves the tool in its hovered look.
  const bool held = ImGui::IsItemActive() && ImGui::IsMouseDown(ImGuiMouseButton_Left);
  const bool focused = ImGui::IsItemFocused() && ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows);
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  const std::array<float, 4> box{min.x, min.y, max.x, max.y};
  const StateColors& look = state_colors(style, selected, held, hovered);
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const float radius = ui_scale::px(style.corner_radius);
  if (look.fill[3] != 0) list.AddRectFilled(min, max, theme::packed(look.fill), radius);
  if (const float border = stroke_width(ui_scale::px(look.border_width), box); border > 0 && look.border[3] != 0) {
    // The path is moved in by half the stroke so that the whole stroke stays inside the box: a
    // border of 2 runs along a path 1 in and covers 0 to 2.
    const float in = border / 2;
    list.AddRect(ImVec2(min.x + in, min.y + in), ImVec2(max.x - in, max.y - in), theme::packed(look.border), radius, 0,
                 border);
  }
  const ImU32 ink = theme::packed(look.icon);
  const IconFace face = icon_face(icon, tooltip);
  if (face.painted) {
    icons::paint(list, box, icon, std::round(size * kIconShare), ink);
  } else {
    // A label in a square: as much of it as fits.
    const theme::Font font = theme::proportional(kToolText);
    const std::string shown = fit_to_width(drawable(face.text), max.x - min.x - ui_scale::px(4), ellipsis(),
                                           [&](std::string_view text) { return text_size(font, text).x; });
    const ImVec2 extent = text_size(font, shown);
    draw_text(ImVec2(std::round((min.x + max.x - extent.x) / 2), std::round((min.y + max.y - extent.y) / 2)), font, ink,
              shown);
  }
  if (has_menu) {
    // The mark is a small triangle in the bottom right corner. At a scale of 1, a tool ending at
    // (32, 32) gets the corners (28, 28), (23, 28) and (28, 23). A selected tool draws it in the
    // icon's colour.
    const float p4 = ui_scale::px(4), p9 = ui_scale::px(9);
    list.AddTriangleFilled(ImVec2(max.x - p4, max.y - p4), ImVec2(max.x - p9, max.y - p4),
                           ImVec2(max.x - p4, max.y - p9), selected ? ink : theme::packed(style.menu_mark));
  }
  // The ring sits inside, 2 points in from the edge.
  const float inset = ui_scale::px(2);
  const std::array<float, 4> ring{min.x + inset, min.y + inset, max.x - inset, max.y - inset};
  // The 2-point insets use up 4 points in each direction, so a smaller tool has no room for a ring
  // and the size tests skip it.
  if (const float width = stroke_width(ui_scale::px(style.focus_width), ring);
      focused && max.x - min.x > ui_scale::px(4) && max.y - min.y > ui_scale::px(4) && width > 0) {
    const float in = width / 2;
    list.AddRect(ImVec2(ring[0] + in, ring[1] + in), ImVec2(ring[2] - in, ring[3] - in), theme::packed(style.focus),
                 radius, 0, width);
  }
  if (hovered) ImGui::SetTooltip("%s", hover.c_str());
  // The primary press passes through clickable; the secondary one is returned as ImGui reported
  // it.
  press.primary = clickable(id, "Button", hover, true, press.primary);
  tree_.nodes[id].selected = selected;
  return press;
}

// At a scale of 1, a centre of (100, 50) and a span of 40 give a hit square from (89, 39) to (111,
// 61) and a line from (98.5, 30) to (101.5, 70). The last two values are the disc's radius and the
// plus's arm.
GapShape gap_shape(std::array<float, 2> centre, float span) {
  // A square of its own, whatever the gap's height, so the pointer finds
  // it only at the button and not all along the gap.
  const float half = ui_scale::px(11), line = ui_scale::px(1.5f);
  const auto [x, y] = centre;
  return {{x - half, y - half, x + half, y + half},
          {x - line, y - span / 2, x + line, y + span / 2},
          ui_scale::px(9),
          ui_scale::px(4)};
}

bool Widgets::gap_button(std::string_view key, std::string_view hover, std::array<float, 2> centre, float span,
                         const theme::Palette& palette) {
  const GapShape shape = gap_shape(centre, span);
  const std::string name = "##org-gap" + std::string(key);
  const a11y::NodeId id = ImGui::GetID(name.c_str());
  // The button is placed by screen position, out of the layout's flow, so the cursor is saved here
  // and put back after drawing for the widgets that follow.
  const ImVec2 restore = ImGui::GetCursorScreenPos();
  ImGui::SetCursorScreenPos(ImVec2(shape.hit[0], shape.hit[1]));
  const bool pressed =
      ImGui::InvisibleButton(name.c_str(), ImVec2(shape.hit[2] - shape.hit[0], shape.hit[3] - shape.hit[1]));
  const bool hovered = ImGui::IsItemHovered();
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const ImVec2 middle(centre[0], centre[1]);
  if (hovered) {
    // The line shows where the pages go.
    list.AddRectFilled(ImVec2(shape.line[0], shape.line[1]), ImVec2(shape.line[2], shape.line[3]),
                       theme::packed(palette.accent));
    ImGui::SetTooltip("%s", std::string(hover).c_str());
  }
  // The disc is drawn after the line so that it covers the line's middle, and the plus comes last,
  // on top of both.
  list.AddCircleFilled(middle, shape.radius, theme::packed(hovered ? palette.accent : palette.raised_fill));
  list.AddCircle(middle, shape.radius, theme::packed(hovered ? palette.accent : palette.border), 0, 1);
  const ImU32 plus = hovered ? IM_COL32_WHITE : theme::packed(palette.text_muted);
  list.AddLine(ImVec2(middle.x - shape.arm, middle.y), ImVec2(middle.x + shape.arm, middle.y), plus, 1.5f);
  list.AddLine(ImVec2(middle.x, middle.y - shape.arm), ImVec2(middle.x, middle.y + shape.arm), plus, 1.5f);
  ImGui::SetCursorScreenPos(restore);
  return clickable(id, "Button", std::string(hover), true, pressed);
}

}  // namespace vl::desktop
