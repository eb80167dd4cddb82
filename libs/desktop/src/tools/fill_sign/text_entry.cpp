/*
 * Takes the pending text's anchor from PDF user space to page pixels, then to a share of the page,
 * then to the screen, and opens a borderless window there each frame for text_box to draw in. The
 * flags that come back decide the slot's fate: cancel empties it, commit empties it and passes the
 * text to finished_text, and otherwise it stays for the next frame.
 */
#include "text_entry.hpp"

#include <imgui.h>

#include <algorithm>
#include <utility>

#include "placement.hpp"

namespace vl::desktop::fill_sign {
std::optional<engine::Edit> show_text_entry(Widgets& widgets, const DocView& view, std::optional<PendingText>& slot,
                                            const render::inspect::OpenedDocument& document,
                                            const std::string& author) {
  if (!slot) return std::nullopt;
  const canvas::PagePlacement* placement = placement_of(view, slot->page);
  if (!placement || slot->page >= document.pages.size()) return std::nullopt;
  const render::inspect::PageGeometry& geometry = document.pages[slot->page];
  const auto [a, b] = geometry.page_to_pixel(slot->anchor.x, slot->anchor.y);
  const float page_width = std::max(geometry.width, 1.0f), page_height = std::max(geometry.height, 1.0f);
  const auto [x, y] =
      placement->unit_to_screen(static_cast<float>(a) / page_width, static_cast<float>(b) / page_height);
  // The page as shown is turned by the view, so its screen width may be
  // the page's height.
  const bool turned = placement->rotation == 90 || placement->rotation == 270;
  // A page 600 wide and 800 high, turned by 90 and shown 1200 wide, gives 1200 / 800 = 1.5.
  const float zoom = (placement->rect[2] - placement->rect[0]) / (turned ? page_height : page_width);

  ImGui::SetNextWindowPos(ImVec2(x, y));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::Begin("fill-text", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoBackground);
  TextBoxFlags flags;
  text_box(widgets, slot, zoom, flags);
  ImGui::End();
  ImGui::PopStyleVar();
  if (flags.cancel) {
    slot.reset();
    return std::nullopt;
  }
  if (!flags.commit) return std::nullopt;
  // The slot is emptied first, so the box is gone even when finished_text returns no edit.
  const PendingText entry = *std::exchange(slot, std::nullopt);
  return finished_text(entry, author);
}

}  // namespace vl::desktop::fill_sign
