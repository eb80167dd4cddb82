// What the Preferences page offers and shows, apart from drawing it: the
// interface sizes, the date presets and what the date rows say about a
// pattern. Pure functions over the engine's date rules.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vl::engine {
class Engine;
}

namespace vl::desktop::prefs {

inline constexpr std::array<std::uint32_t, 10> kSizePercents = {50, 75, 90, 100, 110, 125, 150, 175, 200, 250};

// "Auto (125%)" (translated) while the setting is automatic, else "110%".
std::string size_text(std::optional<float> setting, float automatic);
// The list entry that shows as chosen: 0 for automatic, 1 + the index of
// the percentage; none for a scale no entry has (1.123).
std::optional<std::size_t> size_entry(std::optional<float> setting);

inline constexpr std::array<std::string_view, 12> kDatePresets = {
    "m/d/yyyy",    "mm/dd/yyyy", "d/m/yyyy",    "dd/mm/yyyy",  "dd.mm.yyyy",   "yyyy-mm-dd",
    "yyyy.mm.dd.", "d mmm yyyy", "d mmmm yyyy", "mmm d, yyyy", "mmmm d, yyyy", "dddd, mmmm d, yyyy"};

// The preset the engine's pattern is; none: "Custom".
std::optional<std::size_t> preset_of(std::string_view pattern);
// Today in the preset, three spaces, the preset ("12/30/2026   m/d/yyyy").
std::string preset_label(const engine::Engine& engine, std::size_t preset, std::string_view language);

// The code dates are written in: the engine's date language, else the
// interface's.
std::string date_language_code(const engine::Engine& engine, std::string_view interface_code);

// Under the pattern field: "Today: {date}" for a pattern the engine takes,
// else the engine's reason, shown as an error.
struct PatternPreview {
  std::string text;
  bool error = false;
};
PatternPreview pattern_preview(const engine::Engine& engine, std::string_view pattern, std::string_view language);
// The warning for the engine's pattern when today's date under it holds
// characters the standard fonts cannot draw; none otherwise.
std::optional<std::string> unencodable_warning(const engine::Engine& engine, std::string_view language);

}  // namespace vl::desktop::prefs
