/*
 * Reads, limits and applies the interface scale, a factor where 1 means 100%. A setting is either
 * a percentage or automatic, which stays an empty optional until effective() picks the factor.
 * apply() then resizes the toolkit's style and rebuilds the fonts, which also stores the scale
 * that px() multiplies by.
 */
#include "desktop/ui_scale.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "base/ascii.hpp"
#include "base/utf8.hpp"
#include "context_state.hpp"
#include "desktop/theme_fonts.hpp"
#include "number_text.hpp"

namespace vl::desktop::ui_scale {

// Tested after narrowing to float, so a double too large for one is refused as infinite.
std::optional<float> checked(double factor) {
  const float scale = static_cast<float>(factor);
  if (!std::isfinite(scale) || scale < kMin || scale > kMax) return std::nullopt;
  return scale;
}

base::Result<std::optional<float>, std::string> parse_setting(std::string_view value) {
  const std::string_view trimmed = base::utf8::trim(value);
  // A successful result holding no value means automatic, unlike the errors below.
  if (base::equals_ignoring_ascii_case(trimmed, "auto")) return std::optional<float>();
  std::string_view number = trimmed;
  while (number.ends_with('%')) number.remove_suffix(1);
  const auto read = read_number<double>(base::utf8::trim(number));
  if (!read.ok()) return base::err("ui-scale must be auto or a percentage, not " + std::string(trimmed));
  // "125%" and "125" both give 1.25.
  const std::optional<float> scale = checked(read.value() / 100);
  if (!scale) {
    return base::err("ui-scale must be between " + std::to_string(std::lround(kMin * 100)) + "% and " +
                     std::to_string(std::lround(kMax * 100)) + "%");
  }
  return scale;
}

float effective(std::optional<float> setting, float automatic) {
  if (setting) return *setting;
  // Only the automatic factor is checked here, falling back to 1; a setting is used as it comes.
  return checked(automatic).value_or(1.0f);
}

std::uint32_t percent(float factor) {
  const double shown = std::round(static_cast<double>(factor) * 100);
  // Written this way round so that NaN gives 0 too, before the cast to an unsigned number.
  if (!(shown > 0)) return 0;
  return static_cast<std::uint32_t>(std::min(shown, 1000.0));
}

void apply(float factor, std::optional<float>& applied) {
  if (applied == factor) return;
  // Sizes scale from the toolkit's own each time, not from the last
  // scaled ones, so that going back and forth does not drift.
  ImGuiStyle& style = ImGui::GetStyle();
  ImGuiStyle sized;
  sized.ScaleAllSizes(factor);
  // A new style comes with the toolkit's default colours, so the theme's are carried over.
  std::copy(std::begin(style.Colors), std::end(style.Colors), std::begin(sized.Colors));
  style = sized;
  // Text is baked at the new size rather than the old glyphs stretched.
  theme::build_fonts(factor);
  applied = factor;
}

float px(float points) {
  const ContextState* state = context_state();
  return state ? points * state->ui_scale : points;
}

}  // namespace vl::desktop::ui_scale
