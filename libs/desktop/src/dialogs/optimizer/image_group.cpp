/*
 * Draws the controls for one kind of image and writes each change straight into the caller's
 * settings, with no copy to confirm. The downsampling box decides whether the two resolution
 * fields can be edited, and the chosen compression decides whether the quality list appears at
 * all.
 */
#include "image_group.hpp"

#include <imgui.h>

#include <string>
#include <vector>

#include "desktop/i18n.hpp"
#include "desktop/models/optimize_choices.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop::optimizer {
namespace {

using optimize::ImageCompression;
using ui_scale::px;

// Widths before scaling; px() is applied at each use.
constexpr float kPpiWidth = 90;
constexpr float kComboWidth = 150;

// The compression box's entries, in the order of ImageCompression.
std::vector<std::string> compression_names() {
  // The position in this list is cast to ImageCompression and back by image_group, so the entries
  // must keep the enum's order and count.
  return {"JPEG", std::string(i18n::tr("ZIP")), std::string(i18n::tr("Retain existing"))};
}

// A disabled field is still drawn with its value, so the row keeps its shape when downsampling is
// off. BeginDisabled and EndDisabled must pair up, which holds because enabled is a by-value copy
// that cannot change between them.
void resolution(Widgets& widgets, const std::string& label, double& ppi, bool enabled) {
  if (!enabled) ImGui::BeginDisabled();
  widgets.drag_number(
      label, ppi, {.min = optimize_ui::kMinPpi, .max = optimize_ui::kMaxPpi, .suffix = " ppi", .width = px(kPpiWidth)});
  if (!enabled) ImGui::EndDisabled();
}

// What automation reads a box of the group as: "Color Images: Quality".
std::string named(std::string_view heading, std::string_view box) {
  return std::string(i18n::tr(heading)) + ": " + std::string(i18n::tr(box));
}

}  // namespace

void image_group(Widgets& widgets, std::string_view heading, std::string_view salt, optimize::ImageSettings& settings) {
  // ImGui leaves the text after "##" out of the visible label but counts it in the id. With the
  // salts "color" and "gray", the two target fields end in "##color-target" and "##gray-target"
  // and don't share state.
  const std::string key(salt);
  {
    const theme::FontScope title(theme::semibold(13));
    widgets.label(i18n::tr(heading));
  }
  widgets.checkbox(std::string(i18n::tr("Bicubic downsampling to")) + "##" + key, settings.downsample);
  ImGui::SameLine();
  resolution(widgets, std::string(i18n::tr("Target resolution")) + "##" + key + "-target", settings.target_ppi,
             settings.downsample);
  ImGui::SameLine();
  widgets.label(i18n::tr("for images above"));
  ImGui::SameLine();
  resolution(widgets, std::string(i18n::tr("Threshold resolution")) + "##" + key + "-above", settings.threshold_ppi,
             settings.downsample);
  // Runs every frame after both fields, so an edit to either is settled before the settings are
  // used further.
  optimize_ui::hold_resolutions(settings);

  widgets.field_label(i18n::tr("Compression"));
  ImGui::SameLine();
  const std::vector<std::string> names = compression_names();
  std::size_t chosen = static_cast<std::size_t>(settings.compression);
  if (widgets.combo("##" + key + "-compression", names, chosen, px(kComboWidth), {}, named(heading, "Compression")) &&
      chosen < names.size()) {
    optimize_ui::choose_compression(settings, static_cast<ImageCompression>(chosen));
  }
  // Tested after the list above has been handled, so a new choice counts in the same frame.
  if (settings.compression == ImageCompression::Jpeg) {
    ImGui::SameLine();
    widgets.label(i18n::tr("Quality"));
    ImGui::SameLine();
    std::vector<std::string> levels;
    // A quality set elsewhere matches no level until one is chosen.
    std::size_t level = optimize_ui::kQualityLevels.size();
    for (const optimize_ui::QualityLevel& entry : optimize_ui::kQualityLevels) {
      // The size before the entry is added is that entry's index: the third level is compared
      // while levels holds two, giving 2.
      if (entry.quality == settings.quality) level = levels.size();
      levels.emplace_back(i18n::tr(entry.label));
    }
    // The closed box shows the nearest level's name, even when the exact quality matches none and
    // no entry is marked.
    const std::string_view closed = i18n::tr(optimize_ui::nearest_quality_label(settings.quality));
    // The index may still be one past the end, the mark for no match, so it is checked before it
    // is used on the table.
    if (widgets.combo("##" + key + "-quality", levels, level, px(kComboWidth), {}, named(heading, "Quality"), closed) &&
        level < levels.size()) {
      settings.quality = optimize_ui::kQualityLevels[level].quality;
    }
  }
  ImGui::Dummy(ImVec2(0, px(8)));
}

}  // namespace vl::desktop::optimizer
