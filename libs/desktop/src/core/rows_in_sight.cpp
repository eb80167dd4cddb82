#include "desktop/rows_in_sight.hpp"

#include <imgui.h>

namespace vl::desktop {

void RowsInSight::begin(float width, float scale) {
  if (width != width_ || scale != scale_) {
    heights_.clear();
    guess_of_kind_.clear();
    width_ = width;
    scale_ = scale;
  }
  const ImDrawList& list = *ImGui::GetWindowDrawList();
  sight_top_ = list.GetClipRectMin().y;
  sight_bottom_ = list.GetClipRectMax().y;
  passed_ = 0;
  current_.reset();
}

bool RowsInSight::draw(const RowKey& key, bool always) {
  std::optional<float> height;
  if (const auto found = heights_.find(key); found != heights_.end()) {
    height = found->second;
  } else if (const auto kind = guess_of_kind_.find(key.kind); kind != guess_of_kind_.end()) {
    height = kind->second;
  }
  const float top = ImGui::GetCursorScreenPos().y + passed_;
  if (!always && height && (top + *height < sight_top_ || top > sight_bottom_)) {
    passed_ += *height;
    return false;
  }
  take_passed();
  row_top_ = ImGui::GetCursorScreenPos().y;
  current_ = key;
  current_always_ = always;
  return true;
}

void RowsInSight::drawn() {
  if (!current_) return;
  const float height = ImGui::GetCursorScreenPos().y - row_top_;
  heights_[*current_] = height;
  // The guess for a kind is its first ordinary row: a row kept live (a
  // selected card, taller) would move every row guessed after it.
  if (!current_always_) guess_of_kind_.try_emplace(current_->kind, height);
  current_.reset();
}

void RowsInSight::end() { take_passed(); }

void RowsInSight::take_passed() {
  if (passed_ <= 0) return;
  // The cursor ends where the rows passed over would have left it: an
  // empty item at their bottom, less the spacing the item adds below
  // itself, which also reaches the window's scrolled height.
  const float spacing = ImGui::GetStyle().ItemSpacing.y;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + passed_ - spacing));
  ImGui::Dummy(ImVec2(width_ > 0 ? width_ : 0, 0));
  ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + passed_));
  passed_ = 0;
}

}  // namespace vl::desktop
