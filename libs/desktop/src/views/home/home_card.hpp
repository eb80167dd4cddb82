// A card of Home: its content drawn first, then the filled and outlined
// rounded frame under it, as wide as given and as high as the content.
#pragma once

#include <imgui.h>

#include "desktop/palette.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop {

class HomeCard {
 public:
  HomeCard(const theme::Palette& palette, float width, float margin)
      : palette_(palette), width_(width), margin_(ui_scale::px(margin)), top_(ImGui::GetCursorScreenPos()) {
    list_.ChannelsSplit(2);
    list_.ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos(ImVec2(top_.x + margin_, top_.y + margin_));
    ImGui::BeginGroup();
  }
  ~HomeCard() {
    ImGui::EndGroup();
    const float bottom = ImGui::GetItemRectMax().y + margin_;
    list_.ChannelsSetCurrent(0);
    const float radius = ui_scale::px(12);
    list_.AddRectFilled(top_, ImVec2(top_.x + width_, bottom), theme::packed(palette_.panel), radius);
    list_.AddRect(top_, ImVec2(top_.x + width_, bottom), theme::packed(palette_.outline), radius, 0, ui_scale::px(1));
    list_.ChannelsMerge();
    ImGui::SetCursorScreenPos(ImVec2(top_.x, bottom));
    ImGui::Dummy(ImVec2(width_, 0));
  }
  HomeCard(const HomeCard&) = delete;
  HomeCard& operator=(const HomeCard&) = delete;

 private:
  const theme::Palette& palette_;
  float width_;
  float margin_;
  ImVec2 top_;
  ImDrawList& list_ = *ImGui::GetWindowDrawList();
};

}  // namespace vl::desktop
