// The wrappers' common part: the frame's accessibility tree, the actions
// automation aims at its widgets, and fitting a text to a width. The
// widgets themselves are in the files beside this one, one family each.
#include "desktop/widgets.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <string>
#include <utility>
#include <variant>

#include "desktop/text_fit.hpp"
#include "widget_parts.hpp"

namespace vl::desktop {
using namespace widget_parts;
namespace {

// Closes the menus and popups open over the window being drawn, as a press
// of the pointer in it would; a modal window and what lies under it stay,
// since the pointer can't reach past a modal one. A popup opened from the
// widget's own scope (the button that shows it) stays for the widget to
// toggle.
void close_popups_over_current_window() {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  const ImGuiWindow* window = ImGui::GetCurrentWindow();
  int modal_level = -1, window_level = -1;
  for (int level = 0; level < g.OpenPopupStack.Size; ++level) {
    const ImGuiWindow* popup = g.OpenPopupStack[level].Window;
    if (!popup) continue;
    if (popup->Flags & ImGuiWindowFlags_Modal) modal_level = level;
    if (popup->RootWindow == window->RootWindow) window_level = level;
  }
  if (window_level < modal_level || window_level + 1 >= g.OpenPopupStack.Size) return;
  for (int level = window_level + 1; level < g.OpenPopupStack.Size; ++level) {
    if (g.OpenPopupStack[level].OpenParentId == window->IDStack.back()) return;
  }
  ImGui::ClosePopupToLevel(window_level + 1, false);
}

}  // namespace

std::string fit_to_width(std::string_view text, float width, std::string_view ellipsis,
                         const std::function<float(std::string_view)>& measure) {
  if (measure(text) <= width) return std::string(text);
  return shorten_to_fit(text, ellipsis, [&](std::string_view candidate) { return measure(candidate) <= width; });
}

std::string fit_end_to_width(std::string_view text, float width, std::string_view ellipsis,
                             const std::function<float(std::string_view)>& measure) {
  if (measure(text) <= width) return std::string(text);
  return shorten_start_to_fit(text, ellipsis, [&](std::string_view candidate) { return measure(candidate) <= width; });
}

std::optional<float> Widgets::room_left() {
  const ImGuiWindow& window = *ImGui::GetCurrentWindow();
  // A window sized to its content would never grow back past what was cut
  // to its first, smaller size.
  if ((window.Flags & ImGuiWindowFlags_AlwaysAutoResize) != 0 || (window.AutoFitChildAxises & (1 << ImGuiAxis_X)) != 0)
    return std::nullopt;
  return shown_right() - ImGui::GetCursorPosX();
}

void Widgets::flow(float width, float indent) {
  ImGui::SameLine();
  const std::optional<float> room = room_left();
  if (!room || width <= *room || ImGui::GetCursorPosX() <= indent) return;
  ImGui::NewLine();
  ImGui::SetCursorPosX(indent);
}

void Widgets::begin_frame(const shell::FrameInput& input, shell::Size window) {
  tree_ = a11y::Tree{};
  row_label_.reset();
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
  tree_.root = root;
}

a11y::Node& Widgets::add(a11y::NodeId id, std::string role) {
  a11y::Node& node = tree_.nodes[id];
  node.id = id;
  node.role = std::move(role);
  node.rect = last_item_rect();
  if (tree_.root) tree_.nodes[*tree_.root].children.push_back(id);
  return node;
}

void Widgets::keep_row_label(const a11y::Node& node) {
  if (!node.label->empty())
    row_label_ = RowLabel{*node.label, ImGui::GetCurrentWindow()->ID, (*node.rect)[1], (*node.rect)[3]};
}

void Widgets::name_from_row(a11y::Node& node, std::string_view hint) const {
  if (!node.label->empty()) return;
  const std::array<float, 4> box = node.rect.value_or(last_item_rect());
  if (row_label_ && row_label_->window == ImGui::GetCurrentWindow()->ID && row_label_->top < box[3] &&
      row_label_->bottom > box[1]) {
    std::string_view text = row_label_->text;
    if (text.ends_with(':')) text.remove_suffix(1);
    node.label = std::string(text);
  } else {
    node.label = std::string(hint);
  }
}

bool Widgets::action_for(a11y::NodeId id, shell::WidgetActionKind kind) const {
  for (const shell::WidgetAction& action : actions_) {
    if (action.target == id && action.action == kind) return true;
  }
  return false;
}

bool Widgets::clickable(a11y::NodeId id, std::string role, std::string label, bool enabled, bool pressed,
                        std::string_view hover) {
  if (!hover.empty() && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", drawable(hover).c_str());
  a11y::Node& node = add(id, std::move(role));
  node.label = std::move(label);
  if (!hover.empty()) node.description = std::string(hover);
  node.disabled = !enabled;
  node.clickable = true;
  node.focusable = true;
  // The toolkit keeps a navigation id even when no keyboard focus shows.
  if (enabled && ImGui::IsItemFocused() && ImGui::GetIO().NavVisible) tree_.focus = id;
  if (enabled && action_for(id, shell::WidgetActionKind::Click)) {
    // A click aimed past an open menu closes that menu, as the pointer's
    // press outside it would.
    close_popups_over_current_window();
    pressed = true;
  }
  return pressed && enabled;
}

}  // namespace vl::desktop
