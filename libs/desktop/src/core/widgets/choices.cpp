// The wrappers that choose: check boxes, radio buttons, combo boxes and
// colour swatches.
#include "desktop/widgets.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "desktop/icons.hpp"
#include "desktop/ui_scale.hpp"
#include "widget_parts.hpp"

namespace vl::desktop {
using namespace widget_parts;
namespace {

// Each control hashes an id from the caller's full label, submits a toolkit item and records an
// accessibility node under that id. checkbox and radio take their drawn text from choice_label and
// call record_choice straight after the item. combo and swatch paint their own faces around an
// item that takes the input. No selection is kept between calls: the flag or index belongs to the
// caller, who passes it in again each frame.
constexpr float kSwatch = 18;

}  // namespace

float Widgets::choice_width(std::string_view label) {
  const std::string shown = drawable(shown_part(label));
  return ImGui::GetFrameHeight() + (shown.empty() ? 0 : ImGui::GetStyle().ItemInnerSpacing.x + line_width(shown));
}

std::string Widgets::choice_label(const std::string& text, bool& cut) {
  cut = false;
  const std::optional<float> room = room_left();
  if (!room || choice_width(text) <= *room) return toolkit_label(text);
  // The text gets what the box and the gap leave: a room of 100 with a frame of 20 and a gap of 4
  // leaves 76.
  const float box = ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x;
  cut = true;
  // The toolkit hashes the id only from "###" on, so the id holds still while the room, and with
  // it the cut text, changes.
  return fit_to_width(drawable(shown_part(text)), *room - box, ellipsis(), line_width) + "###" + text;
}

bool Widgets::checkbox(std::string_view label, bool& value, bool enabled) {
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  bool cut = false;
  const std::string shown = choice_label(text, cut);
  if (!enabled) ImGui::BeginDisabled();
  bool changed = ImGui::Checkbox(shown.c_str(), &value);
  if (!enabled) ImGui::EndDisabled();
  // On a pointer press the toolkit has flipped the value itself, so only an action flips it here.
  if (enabled && action_for(id, shell::WidgetActionKind::Click)) {
    value = !value;
    changed = true;
  }
  record_choice(id, "CheckBox", text, cut, value, enabled);
  return changed && enabled;
}

bool Widgets::radio(std::string_view label, bool selected, bool enabled) {
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  bool cut = false;
  const std::string shown = choice_label(text, cut);
  if (!enabled) ImGui::BeginDisabled();
  // The toolkit only reports the press. Moving the selection is up to the caller, so the node
  // recorded below still holds the state passed in.
  bool clicked = ImGui::RadioButton(shown.c_str(), selected);
  if (!enabled) ImGui::EndDisabled();
  if (enabled && action_for(id, shell::WidgetActionKind::Click)) clicked = true;
  record_choice(id, "RadioButton", text, cut, selected, enabled);
  return clicked && enabled;
}

void Widgets::record_choice(a11y::NodeId id, std::string role, const std::string& text, bool cut, bool on,
                            bool enabled) {
  // Hover refers to the last item, so nothing may be submitted between the box and this test. The
  // flag lets a disabled box show its full text too.
  if (cut && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("%s", drawable(shown_part(text)).c_str());
  a11y::Node& node = add(id, std::move(role));
  node.label = text.substr(0, text.find("##"));
  keep_row_label(node);
  node.value = on ? "true" : "false";
  node.disabled = !enabled;
  node.clickable = true;
}

void Widgets::paint_closed_combo(ImDrawList& list, std::array<float, 4> frame, const std::string& shown) const {
  const ImGuiStyle& style = ImGui::GetStyle();
  const float side = frame[3] - frame[1];
  // The chevron takes a square at the right end, and the text is clipped where it starts: a frame
  // from 0 to 120, 24 high, puts it at 96. The max keeps it inside a frame narrower than it is
  // high.
  const float chevron_at = std::max(frame[0], frame[2] - side);
  const ImVec4 clip(frame[0], frame[1], chevron_at, frame[3]);
  list.AddText(ImGui::GetFont(), ImGui::GetFontSize(),
               ImVec2(frame[0] + style.FramePadding.x, frame[1] + style.FramePadding.y),
               ImGui::GetColorU32(ImGuiCol_Text), shown.data(), shown.data() + shown.size(), 0, &clip);
  icons::paint(list, {chevron_at, frame[1], frame[2], frame[3]}, "chevron-down",
               std::round(ImGui::GetFontSize() * kTextIcon), ImGui::GetColorU32(theme::packed(palette_->text_muted)));
}

bool Widgets::combo(std::string_view label, std::span<const std::string> items, std::size_t& index, float width,
                    std::string_view note, std::string_view name, std::string_view closed) {
  const std::string text(label);
  // BeginCombo derives its popup's id from this one and "##ComboPopup", so a popup opened for an
  // action below is the one it finds open in the same frame.
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  const std::string shown = !closed.empty() ? std::string(closed) : index < items.size() ? items[index] : std::string();
  bool picked = false;
  // A click action opens the list, whose entries automation then picks.
  if (action_for(id, shell::WidgetActionKind::Click)) ImGui::OpenPopupEx(ImHashStr("##ComboPopup", 0, id));
  ImGui::SetNextItemWidth(field_width(width));
  // The box's own face is drawn here, into the window it stands in (an
  // open list is a window of its own): its text, then the icon set's
  // chevron in place of the toolkit's filled triangle on a button block.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // CalcItemWidth reads the width set just above, which BeginCombo uses up, so the frame is worked
  // out before that call.
  const std::array<float, 4> frame{at.x, at.y, at.x + ImGui::CalcItemWidth(), at.y + ImGui::GetFrameHeight()};
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const bool open = ImGui::BeginCombo(text.c_str(), "", ImGuiComboFlags_NoArrowButton);
  const std::array<float, 4> box = last_item_rect();
  paint_closed_combo(list, frame, drawable(shown));
  if (open) {
    if (!note.empty()) ImGui::TextDisabled("%s", drawable(note).c_str());
    for (std::size_t item = 0; item < items.size(); ++item) {
      ImGui::PushID(static_cast<int>(item));
      const a11y::NodeId entry = ImGui::GetID("##option");
      const bool chosen = clickable(entry, "Option", items[item], true,
                                    ImGui::Selectable(toolkit_label(items[item]).c_str(), item == index));
      // Compared before index moves: going from item 0 to item 2, this frame still records item 0
      // as the selected one.
      tree_.nodes[entry].selected = item == index;
      if (chosen) {
        // Choosing the current item again closes the list but is not reported as a pick.
        if (item != index) picked = true;
        index = item;
        ImGui::CloseCurrentPopup();
      }
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  a11y::Node& node = add(id, "ComboBox");
  node.rect = box;
  node.label = name.empty() ? text.substr(0, text.find("##")) : std::string(name);
  name_from_row(node);
  // The face was painted before the pick, but the node already tells the new item: going from "A"
  // to "C", it reads "C" while the box shows "A" for this frame.
  node.value = picked || closed.empty() ? (index < items.size() ? items[index] : std::string()) : shown;
  node.clickable = true;
  return picked;
}

bool Widgets::swatch(std::string_view name, std::array<std::uint8_t, 3> colour, bool selected, bool enabled,
                     const theme::Palette& palette) {
  const std::string text = "##swatch-" + std::string(name);
  const a11y::NodeId id = ImGui::GetID(text.c_str());
  const float side = ui_scale::px(kSwatch);
  if (!enabled) ImGui::BeginDisabled();
  const bool pressed = ImGui::InvisibleButton(text.c_str(), ImVec2(side, side));
  if (!enabled) ImGui::EndDisabled();
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const ImU32 alpha = enabled ? 255 : 90;
  list.AddRectFilled(min, max, IM_COL32(colour[0], colour[1], colour[2], alpha), ui_scale::px(3));
  list.AddRect(min, max, theme::packed(palette.border), ui_scale::px(3));
  if (selected) {
    const float ring = ui_scale::px(2);
    // The ring lies outside the item's rectangle and takes no room in the layout, so neighbours
    // need a gap: a ring of 2 outlines an 18 square at 22.
    list.AddRect(ImVec2(min.x - ring, min.y - ring), ImVec2(max.x + ring, max.y + ring), theme::packed(palette.accent),
                 ui_scale::px(4), 0, ring);
  }
  const bool clicked = clickable(id, "Button", std::string(name), enabled, pressed);
  tree_.nodes[id].selected = selected;
  return clicked;
}

}  // namespace vl::desktop
