/*
 * Draws ImGui controls and records them, as they are drawn, as nodes of an accessibility tree
 * under one window root. begin_frame has to come first in a frame: it empties the tree and
 * collects the widget actions that arrived with the input. A control then looks for its own id
 * among those actions, so a click sent to the tree gives the same result as one with the mouse.
 * Ids come from ImGui::GetID and so depend on the ID stack at the call; a control keeps its node
 * id between frames only while that stack and its label stay the same.
 */
#include "desktop/widgets.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace vl::desktop {
namespace {

// ImGui knows only the item submitted last, so this has to be read before another item is drawn.
std::array<float, 4> last_item_rect() {
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 max = ImGui::GetItemRectMax();
  return {min.x, min.y, max.x, max.y};
}

}  // namespace

// The nodes of the frame before are dropped here, so a node reference from add must not be kept
// across frames.
void Widgets::begin_frame(const shell::FrameInput& input, shell::Size window) {
  tree_ = a11y::Tree{};
  actions_.clear();
  for (const shell::Event& event : input.events) {
    if (const auto* action = std::get_if<shell::WidgetAction>(&event)) actions_.push_back(*action);
  }
  const a11y::NodeId root = ImGui::GetID("##window");
  a11y::Node& node = tree_.nodes[root];
  node.id = root;
  node.role = "Window";
  node.label = "Vellarin";
  node.rect = std::array<float, 4>{0, 0, window.width, window.height};
  // Set before any control is drawn, since add hangs a node under the root only when there is one.
  tree_.root = root;
}

// Takes the rectangle of the item just submitted, so callers draw first and add after; those with
// a geometry of their own overwrite rect. An id should be new within the frame: a repeat reuses
// the node and lists it under the root again.
a11y::Node& Widgets::add(a11y::NodeId id, std::string role) {
  a11y::Node& node = tree_.nodes[id];
  node.id = id;
  node.role = std::move(role);
  node.rect = last_item_rect();
  if (tree_.root) tree_.nodes[*tree_.root].children.push_back(id);
  return node;
}

// Looks without consuming, so the same action can be asked about more than once in a frame;
// begin_frame clears it.
bool Widgets::action_for(a11y::NodeId id, shell::WidgetActionKind kind) const {
  for (const shell::WidgetAction& action : actions_) {
    if (action.target == id && action.action == kind) return true;
  }
  return false;
}

bool Widgets::button(std::string_view label, bool enabled) {
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  // Focus goes to the next item submitted, so this has to stand before the button.
  if (enabled && action_for(id, shell::WidgetActionKind::Focus)) ImGui::SetKeyboardFocusHere();
  if (!enabled) ImGui::BeginDisabled();
  bool pressed = ImGui::Button(text.c_str());
  if (!enabled) ImGui::EndDisabled();
  a11y::Node& node = add(id, "Button");
  // ImGui hides what follows "##", and so does the tree: "Save##bar" is labelled "Save". Without
  // "##" find gives npos and substr keeps the whole text.
  node.label = text.substr(0, text.find("##"));
  node.disabled = !enabled;
  node.clickable = true;
  node.focusable = true;
  // The toolkit keeps a navigation id even when no keyboard focus shows.
  if (enabled && ImGui::IsItemFocused() && ImGui::GetIO().NavVisible) tree_.focus = id;
  if (enabled && action_for(id, shell::WidgetActionKind::Click)) pressed = true;
  return pressed && enabled;
}

TextFieldKeys Widgets::text_input(std::string_view label, std::string& text, bool password, std::string_view hint,
                                  TextFieldStyle style) {
  const std::string name(label);
  const a11y::NodeId id = ImGui::GetID(name.c_str());
  if (style.take_focus || action_for(id, shell::WidgetActionKind::Focus)) ImGui::SetKeyboardFocusHere();
  // The field's own buffer: what a user can type into one line.
  char buffer[1024];
  // At most 1023 bytes are copied, which leaves one for the terminator. The caller's text is
  // written only when ImGui reports an edit.
  const std::size_t length = std::min(text.size(), sizeof(buffer) - 1);
  std::copy_n(text.data(), length, buffer);
  buffer[length] = '\0';
  const std::string hint_text(hint);
  if (style.frameless) {
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, ImGui::GetStyle().FramePadding.y));
  }
  if (style.width > 0) ImGui::SetNextItemWidth(style.width);
  if (ImGui::InputTextWithHint(name.c_str(), hint_text.c_str(), buffer, sizeof(buffer),
                               password ? ImGuiInputTextFlags_Password : 0)) {
    text = buffer;
  }
  if (style.frameless) {
    // Two style variables and one colour, as pushed above; the counts must match or the style
    // leaks into later items.
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();
  }
  const bool editing = ImGui::IsItemActive();
  const bool ended = ImGui::IsItemDeactivated();
  TextFieldKeys keys;
  // A single-line field is deactivated by Enter, so the key counts only on the frame the editing
  // ended. Escape may be seen while still editing or on that last frame.
  keys.entered = ended && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter));
  keys.escaped = (editing || ended) && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape));
  a11y::Node& node = add(id, "TextInput");
  node.label = name.substr(0, name.find("##"));
  node.focusable = true;
  // A password's text stays out of the tree.
  if (!password) node.value = text;
  if (ImGui::IsItemFocused() || editing) tree_.focus = id;
  return keys;
}

bool Widgets::checkbox(std::string_view label, bool& value, bool enabled) {
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  if (!enabled) ImGui::BeginDisabled();
  bool changed = ImGui::Checkbox(text.c_str(), &value);
  if (!enabled) ImGui::EndDisabled();
  // The flip comes after drawing, so the box shows it from the next frame, while the node below
  // already has the new value.
  if (enabled && action_for(id, shell::WidgetActionKind::Click)) {
    value = !value;
    changed = true;
  }
  a11y::Node& node = add(id, "CheckBox");
  node.label = text.substr(0, text.find("##"));
  node.value = value ? "true" : "false";
  node.disabled = !enabled;
  node.clickable = true;
  return changed && enabled;
}

// Holds no state: a click is only reported, and the caller changes its selection. The node's value
// is the selection passed in, so it follows on the next frame.
bool Widgets::radio(std::string_view label, bool selected, bool enabled) {
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  if (!enabled) ImGui::BeginDisabled();
  bool clicked = ImGui::RadioButton(text.c_str(), selected);
  if (!enabled) ImGui::EndDisabled();
  if (enabled && action_for(id, shell::WidgetActionKind::Click)) clicked = true;
  a11y::Node& node = add(id, "RadioButton");
  node.label = text.substr(0, text.find("##"));
  node.value = selected ? "true" : "false";
  node.disabled = !enabled;
  node.clickable = true;
  return clicked && enabled;
}

bool Widgets::combo(std::string_view label, std::span<const std::string> items, std::size_t& index, float width) {
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  // An index past the end shows an empty preview and stays as it is until an item is picked.
  const std::string shown = index < items.size() ? items[index] : std::string();
  bool picked = false;
  ImGui::SetNextItemWidth(width);
  if (ImGui::BeginCombo(text.c_str(), shown.c_str())) {
    for (std::size_t item = 0; item < items.size(); ++item) {
      // The position goes into the id, so two items with the same text stay apart.
      ImGui::PushID(static_cast<int>(item));
      // Choosing the item already selected is not a change and returns false.
      if (ImGui::Selectable(items[item].c_str(), item == index) && item != index) {
        index = item;
        picked = true;
      }
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  a11y::Node& node = add(id, "ComboBox");
  node.label = text.substr(0, text.find("##"));
  node.value = index < items.size() ? items[index] : std::string();
  return picked;
}

bool Widgets::number(std::string_view label, double& value, double min, double max, float width, bool enabled) {
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  ImGui::SetNextItemWidth(width);
  if (!enabled) ImGui::BeginDisabled();
  double edited = value;
  const bool changed = ImGui::InputDouble(text.c_str(), &edited, 0, 0, "%g");
  if (!enabled) ImGui::EndDisabled();
  a11y::Node& node = add(id, "NumberInput");
  node.label = text.substr(0, text.find("##"));
  node.disabled = !enabled;
  node.focusable = true;
  // The edit is made on a copy, so a disabled field or a typed infinity or NaN leaves value
  // untouched. NaN has to be caught here because clamp would let it through.
  if (!changed || !enabled || !std::isfinite(edited)) {
    node.value = std::to_string(value);
    return false;
  }
  // With a range of 1 to 10, typing 25 stores 10. The edit is reported even if value was 10
  // before. min must not exceed max.
  value = std::clamp(edited, min, max);
  node.value = std::to_string(value);
  return true;
}

void Widgets::label(std::string_view text) {
  const std::string copy(text);
  ImGui::TextUnformatted(copy.c_str());
  // The prefix keeps a label's id apart from that of a button with the same text.
  const a11y::NodeId id = ImGui::GetID(("##label:" + copy).c_str());
  add(id, "Label").label = copy;
}

// Draws nothing: the caller has painted the image and gives its rectangle.
void Widgets::picture(std::string_view label, std::array<float, 4> rect) {
  const std::string text(label);
  a11y::Node& node = add(ImGui::GetID(("##image:" + text).c_str()), "Image");
  node.label = text;
  node.rect = rect;
}

// Registers something the caller draws itself and returns whether a click action was sent to it;
// mouse clicks are the caller's to handle. The id comes from key, so labels may repeat.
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

Widgets::Sense Widgets::sensing_area(std::string_view label, std::array<float, 4> rect) {
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  // The button is placed at rect by moving the layout cursor, which is put back at the end so that
  // later items are laid out as if the area weren't there.
  const ImVec2 restore = ImGui::GetCursorScreenPos();
  ImGui::SetCursorScreenPos(ImVec2(rect[0], rect[1]));
  // ImGui asserts on a zero-sized invisible button, so a collapsed side becomes 1: 0 by 40 is
  // sensed as 1 by 40.
  const ImVec2 size(std::max(rect[2] - rect[0], 1.0f), std::max(rect[3] - rect[1], 1.0f));
  Sense sense;
  sense.released =
      ImGui::InvisibleButton(text.c_str(), size, ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
  const ImGuiIO& io = ImGui::GetIO();
  // A right click also "presses" the area; only the primary button counts.
  if (sense.released && !io.MouseReleased[0]) sense.released = false;
  sense.hovered = ImGui::IsItemHovered();
  sense.held = ImGui::IsItemActive() && io.MouseDown[0];
  sense.secondary_clicked = ImGui::IsItemClicked(ImGuiMouseButton_Right);
  const float threshold = io.MouseDragThreshold;
  // Squares are compared, which saves a root: with a threshold of 6, a pointer that strayed 5
  // gives 25 against 36 and still counts as a click.
  sense.moved = io.MouseDragMaxDistanceSqr[0] >= threshold * threshold;
  // The count of the last press outlives the frame of the press, so a double click still reads 2
  // on release.
  sense.clicks = io.MouseClickedLastCount[0];
  sense.pointer = {io.MousePos.x, io.MousePos.y};
  sense.press_origin = {io.MouseClickedPos[0].x, io.MouseClickedPos[0].y};
  sense.shift = io.KeyShift;
  sense.alt = io.KeyAlt;
  add(id, "Canvas").label = text.substr(0, text.find("##"));
  ImGui::SetCursorScreenPos(restore);
  return sense;
}

Widgets::Sense Widgets::check_area(std::string_view label, std::array<float, 4> rect, bool on) {
  Sense sense = sensing_area(label, rect);
  // Has to give the id sensing_area used, so that the node it added is turned into a check box
  // instead of a second one being made.
  const a11y::NodeId id = ImGui::GetID(std::string(label).c_str());
  a11y::Node& node = tree_.nodes[id];
  node.role = "CheckBox";
  node.toggled = on ? "true" : "false";
  node.clickable = true;
  // A click action is dressed as a single click without a drag, so the caller handles both in one
  // way. The pointer positions remain the mouse's.
  if (action_for(id, shell::WidgetActionKind::Click)) {
    sense.released = true;
    sense.moved = false;
    sense.clicks = 1;
  }
  return sense;
}

bool Widgets::icon_button(std::string_view text, std::string_view tooltip, bool enabled, float width) {
  // The tooltip is part of the id, so buttons showing the same icon differ as long as their
  // tooltips do.
  const std::string name = std::string(text) + "##" + std::string(tooltip);
  const a11y::NodeId id = ImGui::GetID(name.c_str());
  if (!enabled) ImGui::BeginDisabled();
  const std::string shown(text);
  // width is a minimum: text 20 wide with padding 4 on each side needs 28, which wins over a width
  // of 24.
  const float fit = ImGui::CalcTextSize(shown.c_str()).x + ImGui::GetStyle().FramePadding.x * 2;
  bool pressed = ImGui::Button(name.c_str(), ImVec2(std::max(width, fit), 0));
  if (!enabled) ImGui::EndDisabled();
  const std::string hover(tooltip);
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", hover.c_str());
  a11y::Node& node = add(id, "Button");
  // The tooltip names the button in the tree, since the shown text may be a bare icon.
  node.label = hover;
  node.disabled = !enabled;
  node.clickable = true;
  node.focusable = true;
  if (enabled && action_for(id, shell::WidgetActionKind::Click)) pressed = true;
  return pressed && enabled;
}

}  // namespace vl::desktop
