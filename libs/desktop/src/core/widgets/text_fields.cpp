// The wrappers that take typing: text fields and areas, number boxes,
// draggable numbers and sliders. A field edits a string that grows as it
// is typed into, held to the field's most characters.
#include "desktop/widgets.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "base/utf8.hpp"
#include "widget_parts.hpp"

namespace vl::desktop {
using namespace widget_parts;
namespace {

// The string a text field edits and the most characters it may hold (0:
// any number).
struct EditedText {
  std::string* text = nullptr;
  std::size_t max_chars = 0;
};

std::size_t char_count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++count) base::utf8::next_char(text, at);
  return count;
}

// A text over its limit loses the characters just typed or pasted, those
// before the cursor, and then any still past the limit at its end.
void hold_to_limit(ImGuiInputTextCallbackData* data, std::size_t max_chars) {
  const std::string_view text(data->Buf, static_cast<std::size_t>(data->BufTextLen));
  std::size_t excess = char_count(text);
  if (excess <= max_chars) return;
  excess -= max_chars;
  std::size_t start = static_cast<std::size_t>(data->CursorPos);
  const std::size_t end = start;
  for (; excess > 0 && start > 0; --excess) {
    do --start;
    while (start > 0 && !base::utf8::is_char_boundary(text, start));
  }
  if (end > start) data->DeleteChars(static_cast<int>(start), static_cast<int>(end - start));
  if (excess == 0) return;
  const std::string_view left(data->Buf, static_cast<std::size_t>(data->BufTextLen));
  std::size_t keep = 0;
  for (std::size_t kept = 0; kept < max_chars && keep < left.size(); ++kept) base::utf8::next_char(left, keep);
  data->DeleteChars(static_cast<int>(keep), data->BufTextLen - static_cast<int>(keep));
}

// The toolkit grows the string itself while text is typed into it.
int grow_text(ImGuiInputTextCallbackData* data) {
  auto* edited = static_cast<EditedText*>(data->UserData);
  if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    edited->text->resize(static_cast<std::size_t>(data->BufTextLen));
    data->Buf = edited->text->data();
  } else if (data->EventFlag == ImGuiInputTextFlags_CallbackEdit && edited->max_chars > 0) {
    hold_to_limit(data, edited->max_chars);
  }
  return 0;
}

ImGuiInputTextFlags edit_flags(std::size_t max_chars) {
  return ImGuiInputTextFlags_CallbackResize | (max_chars > 0 ? ImGuiInputTextFlags_CallbackEdit : 0);
}

}  // namespace

TextFieldKeys Widgets::text_input(std::string_view label, std::string& text, bool password, std::string_view hint,
                                  TextFieldStyle style) {
  const std::string name(label);
  const a11y::NodeId id = ImGui::GetID(name.c_str());
  if (style.take_focus || action_for(id, shell::WidgetActionKind::Focus)) ImGui::SetKeyboardFocusHere();
  // The field edits a copy that grows as it is typed into, so a long text
  // (a document title of any length) is never cut short by editing it.
  std::string buffer = text;
  const std::string hint_text(hint);
  if (style.frameless) {
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, ImGui::GetStyle().FramePadding.y));
  }
  if (style.width > 0) ImGui::SetNextItemWidth(field_width(style.width));
  EditedText edited{&buffer, style.max_chars};
  if (ImGui::InputTextWithHint(name.c_str(), hint_text.c_str(), buffer.data(), buffer.capacity() + 1,
                               edit_flags(style.max_chars) | (password ? ImGuiInputTextFlags_Password : 0) |
                                   (style.select_all ? ImGuiInputTextFlags_AutoSelectAll : 0),
                               grow_text, &edited)) {
    text = buffer;
  }
  if (style.frameless) {
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();
  }
  const bool editing = ImGui::IsItemActive();
  const bool ended = ImGui::IsItemDeactivated();
  TextFieldKeys keys;
  keys.ended = ended;
  keys.entered = ended && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter));
  keys.escaped = (editing || ended) && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape));
  a11y::Node& node = add(id, "TextInput");
  node.label = style.name.empty() ? name.substr(0, name.find("##")) : std::string(style.name);
  name_from_row(node, hint_text);
  node.focusable = true;
  if (!password) node.value = text;
  if (ImGui::IsItemFocused() || editing) tree_.focus = id;
  return keys;
}

bool Widgets::text_area(std::string_view label, std::string& text, std::array<float, 2> size, bool take_focus,
                        std::string_view hint, std::size_t max_chars, bool keeps_tab, std::string_view name_shown) {
  const std::string name(label);
  const a11y::NodeId id = ImGui::GetID(name.c_str());
  if (take_focus || action_for(id, shell::WidgetActionKind::Focus)) ImGui::SetKeyboardFocusHere();
  EditedText edited{&text, max_chars};
  const bool changed = ImGui::InputTextMultiline(
      name.c_str(), text.data(), text.capacity() + 1, ImVec2(size[0], size[1]),
      edit_flags(max_chars) | (keeps_tab ? ImGuiInputTextFlags_AllowTabInput : ImGuiInputTextFlags_None), grow_text,
      &edited);
  if (text.empty() && !ImGui::IsItemActive() && !hint.empty()) {
    const ImVec2 at = ImGui::GetItemRectMin();
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    const std::string shown = drawable(std::string(hint));
    ImGui::GetWindowDrawList()->AddText(ImVec2(at.x + padding.x, at.y + padding.y),
                                        ImGui::GetColorU32(ImGuiCol_TextDisabled), shown.c_str());
  }
  a11y::Node& node = add(id, "TextInput");
  node.label = name_shown.empty() ? name.substr(0, name.find("##")) : std::string(name_shown);
  name_from_row(node, hint);
  node.focusable = true;
  node.value = text;
  if (ImGui::IsItemFocused() || ImGui::IsItemActive()) tree_.focus = id;
  return changed;
}

bool Widgets::number(std::string_view label, double& value, double min, double max, float width, bool enabled,
                     std::string_view name) {
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  ImGui::SetNextItemWidth(field_width(width));
  if (!enabled) ImGui::BeginDisabled();
  double edited = value;
  const bool changed = ImGui::InputDouble(text.c_str(), &edited, 0, 0, "%g");
  if (!enabled) ImGui::EndDisabled();
  a11y::Node& node = add(id, "NumberInput");
  node.label = name.empty() ? text.substr(0, text.find("##")) : std::string(name);
  name_from_row(node);
  node.disabled = !enabled;
  node.focusable = true;
  if (!changed || !enabled || !std::isfinite(edited)) {
    node.value = std::to_string(value);
    return false;
  }
  value = std::clamp(edited, min, max);
  node.value = std::to_string(value);
  return true;
}

bool Widgets::drag_number(std::string_view label, double& value, const DragNumber& style, bool enabled) {
  const std::string id = "##" + std::string(label);
  const a11y::NodeId node_id = ImGui::GetID(id.c_str());
  const std::string bare = number_text(value, style.decimals, {});
  const std::size_t point = bare.find('.');
  const std::size_t digits = point == std::string::npos ? 0 : bare.size() - point - 1;
  std::string suffix;
  for (const char c : style.suffix) suffix += c == '%' ? std::string("%%") : std::string(1, c);
  // As many decimals as the value has, so that the value is not rounded to
  // what shows and 0.5 steps survive a whole number.
  const std::string format = "%." + std::to_string(digits) + "f" + suffix;
  ImGui::SetNextItemWidth(field_width(style.width));
  // A focus action opens it for typing, as Tab does.
  if (enabled && action_for(node_id, shell::WidgetActionKind::Focus)) ImGui::SetKeyboardFocusHere();
  double edited = value;
  if (!enabled) ImGui::BeginDisabled();
  // A click without a drag opens it for typing, as a number box does; the
  // toolkit's own way (a double click) is not one a user guesses.
  ImGuiIO& io = ImGui::GetIO();
  const bool click_types = std::exchange(io.ConfigDragClickToInputText, true);
  const bool changed =
      ImGui::DragScalar(id.c_str(), ImGuiDataType_Double, &edited, static_cast<float>(style.speed), &style.min,
                        &style.max, format.c_str(), ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_NoRoundToFormat);
  io.ConfigDragClickToInputText = click_types;
  if (!enabled) ImGui::EndDisabled();
  a11y::Node& node = add(node_id, "NumberInput");
  node.label = std::string(shown_part(label));
  name_from_row(node);
  node.disabled = !enabled;
  node.focusable = enabled;
  node.value = bare + std::string(style.suffix);
  if (!changed || !enabled || !std::isfinite(edited)) return false;
  value = std::clamp(edited, style.min, style.max);
  node.value = number_text(value, style.decimals, style.suffix);
  return true;
}

bool Widgets::slider(std::string_view label, float& value, float min, float max, float width, std::string_view shown) {
  const std::string id = "##slider-" + std::string(label);
  const a11y::NodeId node_id = ImGui::GetID(id.c_str());
  ImGui::SetNextItemWidth(width);
  float moved = value;
  const bool changed = ImGui::SliderFloat(id.c_str(), &moved, min, max, "", ImGuiSliderFlags_AlwaysClamp);
  a11y::Node& node = add(node_id, "Slider");
  node.label = std::string(label);
  node.value = std::string(shown);
  node.focusable = true;
  if (!changed || !std::isfinite(moved)) return false;
  value = std::clamp(moved, min, max);
  return true;
}

std::string number_text(double value, int decimals, std::string_view suffix) {
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 17), value);
  std::string out(text);
  if (out.find('.') != std::string::npos) {
    out.erase(out.find_last_not_of('0') + 1);
    if (out.back() == '.') out.pop_back();
  }
  if (out == "-0") out = "0";
  return out + std::string(suffix);
}

}  // namespace vl::desktop
