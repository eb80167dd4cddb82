/*
 * Turns settings and date patterns into the texts and list indices the Preferences page shows, and
 * changes nothing in the engine. In the size list entry 0 is the automatic one, so percentages are
 * shifted by one; the date presets have no such entry and are not shifted.
 */
#include "preference_choices.hpp"

#include <algorithm>

#include "desktop/i18n.hpp"
#include "desktop/ui_scale.hpp"
#include "engine/dates.hpp"
#include "engine/engine.hpp"

namespace vl::desktop::prefs {

std::string size_text(std::optional<float> setting, float automatic) {
  if (!setting) {
    return i18n::fill(i18n::tr("Auto ({percent}%)"), {{"percent", std::to_string(ui_scale::percent(automatic))}});
  }
  return std::to_string(ui_scale::percent(*setting)) + "%";
}

std::optional<std::size_t> size_entry(std::optional<float> setting) {
  // This is the index 0 of the automatic entry, not "none".
  if (!setting) return 0;
  // Compared as a whole percentage rather than as a float. 110% stands at index 4 of the table and
  // so gives entry 5.
  const std::uint32_t percent = ui_scale::percent(*setting);
  const auto found = std::find(kSizePercents.begin(), kSizePercents.end(), percent);
  if (found == kSizePercents.end()) return std::nullopt;
  return 1 + static_cast<std::size_t>(found - kSizePercents.begin());
}

std::optional<std::size_t> preset_of(std::string_view pattern) {
  const auto found = std::find(kDatePresets.begin(), kDatePresets.end(), pattern);
  if (found == kDatePresets.end()) return std::nullopt;
  return static_cast<std::size_t>(found - kDatePresets.begin());
}

std::string preset_label(const engine::Engine& engine, std::size_t preset, std::string_view language) {
  // at() throws for an index past the last preset.
  const std::string_view pattern = kDatePresets.at(preset);
  const auto today = engine.format_now(pattern, language);
  // If the date can't be formatted, the label still shows the pattern after the three spaces.
  return (today ? *today : std::string()) + "   " + std::string(pattern);
}

std::string date_language_code(const engine::Engine& engine, std::string_view interface_code) {
  return engine.date_language() ? *engine.date_language() : std::string(interface_code);
}

PatternPreview pattern_preview(const engine::Engine& engine, std::string_view pattern, std::string_view language) {
  const auto today = engine.format_now(pattern, language);
  // The engine's reason becomes the text itself, flagged so that the page can colour it.
  if (!today) return {today.error(), true};
  return {i18n::fill(i18n::tr("Today: {date}"), {{"date", *today}}), false};
}

std::optional<std::string> unencodable_warning(const engine::Engine& engine, std::string_view language) {
  // No pattern passed means the engine's own. The answer depends on today's date: a month name may
  // bring characters that another month lacks.
  const auto today = engine.format_now(std::nullopt, language);
  if (!today) return std::nullopt;
  const std::string chars = engine::unencodable_chars(*today);
  if (chars.empty()) return std::nullopt;
  return i18n::fill(i18n::tr("{chars} can't be written into the PDF yet: Fill & Sign text is Western European only. "
                             "Pick a numeric format such as dd.mm.yyyy."),
                    {{"chars", chars}});
}

}  // namespace vl::desktop::prefs
