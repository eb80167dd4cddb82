#include "text_box.hpp"

#include <imgui.h>

#include <algorithm>

#include "annot/fill_sign_geometry.hpp"
#include "base/utf8.hpp"
#include "desktop/i18n.hpp"

namespace vl::desktop::fill_sign {
namespace {

constexpr std::size_t kMinChars = 8;
// A character of the page's text is taken as this many ems wide.
constexpr float kCharEm = 0.6f;
constexpr float kMinWidth = 60;
constexpr float kMaxWidth = 600;
constexpr float kMinFontSize = 8;
constexpr ImU32 kBackground = IM_COL32(255, 255, 255, 230);
constexpr ImU32 kTextColour = IM_COL32(0, 0, 0, 255);

std::size_t characters(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++count) base::utf8::next_char(text, at);
  return count;
}

}  // namespace

float text_box_width(std::string_view text, float zoom) {
  const auto n = static_cast<float>(std::max(characters(text), kMinChars));
  return std::clamp(n * static_cast<float>(annot::kFillTextSize) * kCharEm * zoom, kMinWidth, kMaxWidth);
}

float text_box_font_size(float zoom) { return std::max(static_cast<float>(annot::kFillTextSize) * zoom, kMinFontSize); }

void text_box(Widgets& widgets, std::optional<PendingText>& slot, float zoom, TextBoxFlags& flags) {
  if (!slot) return;
  const float width = text_box_width(slot->text, zoom);
  ImGui::SetWindowFontScale(text_box_font_size(zoom) / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_FrameBg, kBackground);
  ImGui::PushStyleColor(ImGuiCol_Text, kTextColour);
  const TextFieldKeys keys = widgets.text_input("##fill-text-edit", slot->text, false, i18n::tr("Type text"),
                                                {.width = width, .take_focus = slot->focus});
  ImGui::PopStyleColor(2);
  ImGui::SetWindowFontScale(1);
  // The focus is asked for once, on the first frame after the click.
  slot->focus = false;
  // Escape takes the keyboard away too, but only cancels.
  if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
    flags.cancel = true;
  } else if (keys.ended) {
    flags.commit = true;
  }
}

}  // namespace vl::desktop::fill_sign
