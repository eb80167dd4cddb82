/*
 * Draws the preset colours as rows of clickable swatches and hands back the one clicked in this
 * frame. field_color_swatches wraps color_swatches for form fields: it converts their colour type
 * both ways and adds a swatch for a colour that is no preset. optional_field_color puts a checkbox
 * for no colour before that and writes the choice into the caller's value. No choice is kept here
 * between frames, so the caller passes the current colour each time.
 */
#include "desktop/color_swatches.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "desktop/i18n.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop::comments {
namespace {

struct Named {
  std::string_view name;
  content::Rgb rgb;
};
// The order is that of the swatches on screen. The names are the source texts handed to i18n::tr,
// so a changed name needs its translations changed too.
constexpr Named kNamed[] = {
    {"Yellow", {1.0, 0.94, 0.0}},       {"Orange", {1.0, 0.54, 0.0}},   {"Red", {0.89, 0.13, 0.13}},
    {"Pink", {1.0, 0.37, 0.64}},        {"Purple", {0.54, 0.25, 0.82}}, {"Blue", {0.0, 0.47, 0.84}},
    {"Light blue", {0.36, 0.75, 0.98}}, {"Green", {0.18, 0.62, 0.36}},  {"Gray", {0.5, 0.5, 0.5}},
    {"Black", {0.0, 0.0, 0.0}},
};
constexpr std::size_t kPerRow = 5;
// Colours read from a file are rarely the exact presets.
constexpr double kSameWithin = 0.02;

// No colour matches no preset. Each channel must be within the tolerance: a green of 0.53 still
// matches Orange's 0.54, 0.5 does not. The presets lie far enough apart that a colour matches one
// at most.
bool same(const std::optional<content::Rgb>& colour, const content::Rgb& preset) {
  return colour && std::abs(colour->red - preset.red) < kSameWithin &&
         std::abs(colour->green - preset.green) < kSameWithin && std::abs(colour->blue - preset.blue) < kSameWithin;
}

}  // namespace

// Clamped before rounding, so a channel out of range cannot wrap round in the byte: 0.54 gives
// 137.7 and so 138, 1.2 gives 255.
std::uint8_t colour_byte(double channel) {
  return static_cast<std::uint8_t>(std::lround(255 * std::clamp(channel, 0.0, 1.0)));
}

// The name comes untranslated, and its view stays valid as it points at a literal.
std::optional<std::string_view> colour_name(const content::Rgb& colour) {
  for (const Named& preset : kNamed) {
    if (same(colour, preset.rgb)) return preset.name;
  }
  return std::nullopt;
}

std::optional<content::Rgb> color_swatches(Widgets& widgets, std::string_view id,
                                           const std::optional<content::Rgb>& current, bool enabled,
                                           const theme::Palette& palette) {
  std::optional<content::Rgb> clicked;
  // The id keeps equal swatches of two rows apart. It is passed by its two ends, as a string_view
  // need not end in a zero.
  ImGui::PushID(id.data(), id.data() + id.size());
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ui_scale::px(6), ui_scale::px(6)));
  // The group makes the rows one item, so that a SameLine after it continues beside the whole
  // block.
  ImGui::BeginGroup();
  for (std::size_t i = 0; i < std::size(kNamed); ++i) {
    const Named& preset = kNamed[i];
    // Swatches 0 and 5 start a row; the others stay on the line of the one before.
    if (i % kPerRow != 0) ImGui::SameLine();
    const std::array<std::uint8_t, 3> shown = {colour_byte(preset.rgb.red), colour_byte(preset.rgb.green),
                                               colour_byte(preset.rgb.blue)};
    // The preset's exact channels are returned, not the rounded bytes it is drawn with.
    if (widgets.swatch(i18n::tr(preset.name), shown, same(current, preset.rgb), enabled, palette)) clicked = preset.rgb;
  }
  ImGui::EndGroup();
  ImGui::PopStyleVar();
  ImGui::PopID();
  return clicked;
}

}  // namespace vl::desktop::comments

namespace vl::desktop {

std::optional<forms::author::Rgb> field_color_swatches(Widgets& widgets, std::string_view id,
                                                       const std::optional<forms::author::Rgb>& current, bool enabled,
                                                       const theme::Palette& palette) {
  const std::optional<content::Rgb> shown =
      current ? std::optional(content::Rgb{current->r, current->g, current->b}) : std::nullopt;
  const std::optional<content::Rgb> clicked = comments::color_swatches(widgets, id, shown, enabled, palette);
  // A colour none of the presets is (a new field's grey border and white
  // fill) gets a ringed swatch of its own after them, so that the row tells
  // what the field has; after, so that the presets stay put when it goes.
  if (shown && !comments::colour_name(*shown)) {
    ImGui::SameLine();
    // Under the group's id too: a border's and a fill's are two swatches.
    ImGui::PushID(id.data(), id.data() + id.size());
    // The result is dropped, as a click here would only choose the colour the field already has.
    widgets.swatch(
        i18n::tr("Current color"),
        {comments::colour_byte(shown->red), comments::colour_byte(shown->green), comments::colour_byte(shown->blue)},
        true, enabled, palette);
    ImGui::PopID();
  }
  if (!clicked) return std::nullopt;
  return forms::author::Rgb{clicked->red, clicked->green, clicked->blue};
}

// An empty value means no colour. It is changed in place, and only by a click on the checkbox or a
// preset.
void optional_field_color(Widgets& widgets, std::string_view id, std::optional<forms::author::Rgb>& value, bool enabled,
                          const theme::Palette& palette) {
  bool none = !value.has_value();
  // ImGui does not show what follows ## but counts it into the widget's id, which keeps two
  // checkboxes with the same text apart.
  if (widgets.checkbox(std::string(i18n::tr("No color")) + "##none-" + std::string(id), none, enabled)) {
    value = none ? std::nullopt : std::optional(forms::author::Rgb{});
  }
  ImGui::SameLine();
  // The swatches see the value as the checkbox just left it. Picking a preset while there is no
  // colour fills the value, so the checkbox is clear in the next frame.
  if (const std::optional<forms::author::Rgb> picked = field_color_swatches(widgets, id, value, enabled, palette))
    value = picked;
}

}  // namespace vl::desktop
