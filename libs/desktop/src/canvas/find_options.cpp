#include "desktop/canvas/find_options.hpp"

#include <imgui.h>

#include <string_view>

#include "desktop/i18n.hpp"

namespace vl::desktop::canvas {

void find_options(FindBar& bar, Widgets& widgets, bool side_by_side) {
  // Both boxes are drawn whatever the first returns.
  const bool whole_words = widgets.checkbox(i18n::tr("Whole words only"), bar.whole_words);
  const std::string_view second = i18n::tr("Case-sensitive");
  if (side_by_side) {
    // A box and its label, as the toolkit lays them out.
    const ImGuiStyle& style = ImGui::GetStyle();
    const float wanted = style.ItemSpacing.x + ImGui::GetFrameHeight() + style.ItemInnerSpacing.x +
                         ImGui::CalcTextSize(second.data(), second.data() + second.size()).x;
    const float left = ImGui::GetItemRectMax().x;
    // Under the first when the panel is too narrow for both.
    if (left + wanted <= ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x) ImGui::SameLine();
  }
  const bool case_sensitive = widgets.checkbox(second, bar.case_sensitive);
  // The searched query no longer matches the query: the search starts again.
  if (whole_words || case_sensitive) bar.searched_query.clear();
}

}  // namespace vl::desktop::canvas
