// The wrappers of what the caller paints itself: painted buttons, rows and
// tabs, items it owns in the accessibility tree, and the areas that sense
// the pointer over a drawn surface (a page, a thumbnail).
#include "desktop/widgets.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

namespace vl::desktop {

// Puts an invisible button under what the caller paints and returns the press together with the
// hover, so the caller can pick its colours. The tooltip is also the accessible label. The size
// goes to the toolkit as given, so neither side may be zero.
Widgets::PaintedPress Widgets::painted_button(std::string_view key, std::string_view tooltip,
                                              std::array<float, 2> size) {
  // The prefix differs from those of rows and tabs, so one key can serve a button, a row and a tab
  // in the same ID scope without a clash.
  const std::string name = "##painted-" + std::string(key);
  const a11y::NodeId id = ImGui::GetID(name.c_str());
  const bool pressed = ImGui::InvisibleButton(name.c_str(), ImVec2(size[0], size[1]));
  const bool hovered = ImGui::IsItemHovered();
  // The text goes through "%s" so that a percent sign in it is not read as a format.
  if (hovered) ImGui::SetTooltip("%s", std::string(tooltip).c_str());
  return {clickable(id, "Button", std::string(tooltip), true, pressed), hovered};
}

Widgets::PaintedPress Widgets::painted_row(std::string_view key, std::string_view label, std::string_view hover,
                                           std::array<float, 2> size, bool selected) {
  const std::string name = "##row-" + std::string(key);
  const a11y::NodeId id = ImGui::GetID(name.c_str());
  // The toolkit rejects a zero side and measures a negative one from the region's far edge, so a
  // row of 0 by 28 becomes 1 by 28.
  const bool pressed = ImGui::InvisibleButton(name.c_str(), ImVec2(std::max(size[0], 1.0f), std::max(size[1], 1.0f)));
  const bool hovered = ImGui::IsItemHovered();
  const std::string hover_text(hover);
  if (hovered && !hover_text.empty()) ImGui::SetTooltip("%s", hover_text.c_str());
  const bool clicked = clickable(id, "ListItem", std::string(label), true, pressed);
  a11y::Node& node = tree_.nodes[id];
  node.selected = selected;
  node.description = hover_text;
  return {clicked, hovered};
}

Widgets::PaintedPress Widgets::painted_tab(std::string_view key, std::string_view label, std::array<float, 2> size,
                                           bool selected) {
  const std::string name = "##tab-" + std::string(key);
  const a11y::NodeId id = ImGui::GetID(name.c_str());
  // The flag and the call after it work as a pair: an item submitted later on top of the tab can
  // then take the hover and the press. The call acts on the last item, so nothing may come between
  // them.
  const bool pressed =
      ImGui::InvisibleButton(name.c_str(), ImVec2(size[0], size[1]), ImGuiButtonFlags_AllowItemOverlap);
  ImGui::SetItemAllowOverlap();
  const bool hovered = ImGui::IsItemHovered();
  const bool clicked = clickable(id, "Tab", std::string(label), true, pressed);
  tree_.nodes[id].selected = selected;
  return {clicked, hovered};
}

// Submits no toolkit item, only a node with the caller's rectangle. The result is therefore true
// only for a click asked for through the accessibility tree; the caller has to sense the mouse
// itself.
bool Widgets::owned_item(std::string_view key, std::string_view role, std::string_view label, std::array<float, 4> rect,
                         std::optional<bool> selected) {
  const a11y::NodeId id = ImGui::GetID(("##owned:" + std::string(key)).c_str());
  a11y::Node& node = add(id, std::string(role));
  node.label = std::string(label);
  node.rect = rect;
  node.clickable = true;
  node.selected = selected;
  return action_for(id, shell::WidgetActionKind::Click);
}

bool Widgets::owned_toggle(std::string_view key, std::string_view label, std::array<float, 4> rect, bool on) {
  const bool clicked = owned_item(key, "CheckBox", label, rect);
  // Finds the node again by hashing the same key, which works because the ID stack has not changed
  // since owned_item.
  tree_.nodes[ImGui::GetID(("##owned:" + std::string(key)).c_str())].toggled = on ? "true" : "false";
  return clicked;
}

// Adds focus to a node that owned_item makes, so call it with the same key and ID stack. If
// several items claim focus in a frame, the last one wins. A true result asks the caller to move
// its own focus.
bool Widgets::owned_focus(std::string_view key, bool focused) {
  const a11y::NodeId id = ImGui::GetID(("##owned:" + std::string(key)).c_str());
  tree_.nodes[id].focusable = true;
  if (focused) tree_.focus = id;
  return action_for(id, shell::WidgetActionKind::Focus);
}

Widgets::Sense Widgets::sensing_area(std::string_view label, std::array<float, 4> rect, bool overlappable) {
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  // The cursor is put back at the end, so the area can lie anywhere on screen without shifting the
  // layout around it.
  const ImVec2 restore = ImGui::GetCursorScreenPos();
  ImGui::SetCursorScreenPos(ImVec2(rect[0], rect[1]));
  // The rectangle holds two corners: {100, 50, 300, 50} gives a size of 200 by 1.
  const ImVec2 size(std::max(rect[2] - rect[0], 1.0f), std::max(rect[3] - rect[1], 1.0f));
  Sense sense;
  ImGuiButtonFlags flags = ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight;
  if (overlappable) flags |= ImGuiButtonFlags_AllowItemOverlap;
  sense.released = ImGui::InvisibleButton(text.c_str(), size, flags);
  if (overlappable) ImGui::SetItemAllowOverlap();
  const ImGuiIO& io = ImGui::GetIO();
  // A right click also "presses" the area; only the primary button counts.
  if (sense.released && !io.MouseReleased[0]) sense.released = false;
  sense.hovered = ImGui::IsItemHovered();
  // A held right button makes the item active too, hence the check of the primary one.
  sense.held = ImGui::IsItemActive() && io.MouseDown[0];
  sense.secondary_clicked = ImGui::IsItemClicked(ImGuiMouseButton_Right);
  const float threshold = io.MouseDragThreshold;
  // Both sides are squared, so a threshold of 6 compares with 36. The distance is the farthest
  // since the press, so dragging out and back still counts as moved, also in the frame of the
  // release.
  sense.moved = io.MouseDragMaxDistanceSqr[0] >= threshold * threshold;
  // This count outlives the release, so a double click can still be told when released is set.
  // Like the pointer fields, it describes the mouse as a whole, not this area.
  sense.clicks = io.MouseClickedLastCount[0];
  sense.pointer = {io.MousePos.x, io.MousePos.y};
  sense.press_origin = {io.MouseClickedPos[0].x, io.MouseClickedPos[0].y};
  sense.shift = io.KeyShift;
  sense.alt = io.KeyAlt;
  add(id, "Canvas").label = text.substr(0, text.find("##"));
  ImGui::SetCursorScreenPos(restore);
  return sense;
}

Widgets::Sense Widgets::acting_area(std::string_view label, std::array<float, 4> rect, std::string_view role,
                                    bool overlappable) {
  Sense sense = sensing_area(label, rect, overlappable);
  const a11y::NodeId id = ImGui::GetID(std::string(label).c_str());
  a11y::Node& node = tree_.nodes[id];
  node.role = std::string(role);
  node.clickable = true;
  // An accessibility click is reported as one plain click without a drag. The pointer and press
  // origin still hold the real mouse position, which may be outside the rectangle.
  if (action_for(id, shell::WidgetActionKind::Click)) {
    sense.released = true;
    sense.moved = false;
    sense.clicks = 1;
  }
  return sense;
}

Widgets::Sense Widgets::check_area(std::string_view label, std::array<float, 4> rect, bool on) {
  Sense sense = acting_area(label, rect, "CheckBox", true);
  tree_.nodes[ImGui::GetID(std::string(label).c_str())].toggled = on ? "true" : "false";
  return sense;
}

}  // namespace vl::desktop
