// The settings record: what the desktop program remembers between runs,
// stored as one compact JSON object (members in ascending key order) under
// the storage key "vellarin". Reading is tolerant: text that is not JSON
// changes nothing, and a member that is missing, of the wrong type or out
// of range keeps its current value without a word. Some members live in
// the engine (date format and language, the two engine switches), and the
// units keep their own (core/settings_table.hpp).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/core/view_types.hpp"
#include "desktop/custom_stamps.hpp"
#include "desktop/docking/dock_control.hpp"
#include "desktop/enumerations.hpp"
#include "desktop/environment.hpp"
#include "desktop/recent.hpp"
#include "desktop/saved_signature.hpp"

namespace vl::engine {
class Engine;
}

namespace vl::desktop {

inline constexpr std::string_view kSettingsKey = "vellarin";
inline constexpr std::size_t kMaxPinnedFolders = 8;
inline constexpr std::size_t kMaxAuthorChars = 200;

// How newly opened documents are zoomed: a fit mode, or None with the
// factor (custom zoom).
using canvas::FitMode;
struct DefaultZoom {
  float zoom = 1;
  FitMode fit = FitMode::Width;
  bool operator==(const DefaultZoom&) const = default;
};

enum class CombineView { Grid, List };

// The documents open when the program last ended, for reopening them.
struct SessionFile {
  std::string path;
  std::uint64_t page = 0;  // from 0
  bool operator==(const SessionFile&) const = default;
};
struct LastSession {
  std::vector<SessionFile> files;     // in tab order
  std::optional<std::string> active;  // the active tab's path
  bool operator==(const LastSession&) const = default;
};

inline constexpr std::uint32_t kDefaultPageCacheMib = 64;
inline constexpr std::uint32_t kMinPageCacheMib = 16;
inline constexpr std::uint32_t kMaxPageCacheMib = 4096;

struct Settings {
  // The dock layout with its tools-panel flag and side-panel tab.
  docking::DockState docking;
  std::vector<RecentFile> recent;
  std::size_t recent_limit = kDefaultRecentLimit;
  bool page_shadows_enabled = true;
  bool reopen_last_session = false;
  bool autosave_enabled = true;
  std::uint32_t autosave_minutes = 1;
  std::vector<std::string> pinned_folders;
  ThemePreference theme = ThemePreference::Light;
  Mode default_mode = Mode::AllTools;
  std::string default_layout = "continuous";
  DefaultZoom default_zoom;
  bool highlight_fields = false;
  std::string language = "auto";
  std::string author;
  std::optional<float> ui_scale;  // none: follows the system
  CombineView combine_view = CombineView::Grid;
  float combine_zoom = 1;
  // Pixels of page images all open documents keep together, in MiB.
  std::uint32_t page_cache_mib = kDefaultPageCacheMib;
  bool comments_panel_closed = false;
  // Written only while reopen_last_session is on.
  LastSession last_session;
  std::optional<SavedSig> signature;
  std::optional<SavedSig> initials;
  std::vector<CustomStamp> custom_stamps;
  // Stored stamps that couldn't be read (broken, too large, or past the
  // room for all of them), as their stored JSON text: written back as
  // they were, after the others, so a save never loses them.
  std::vector<std::string> unread_custom_stamps;
};

// The first of USER, USERNAME and LOGNAME that is valid UTF-8 and not
// blank, untrimmed; "Guest" when none is.
std::string default_author(const Environment& environment = process_environment);
// Fresh settings with the default author.
Settings initial_settings(const Environment& environment = process_environment);

std::string save_settings(const Settings& settings, const engine::Engine& engine);
void load_settings(Settings& settings, engine::Engine& engine, std::string_view text);

// "fit-width" and "fit-page" (trimmed, any ASCII case) or a percentage of
// 8 to 6400 with at most one trailing "%"; none otherwise.
std::optional<DefaultZoom> read_default_zoom(std::string_view text, DefaultZoom current);
// "fit-page", "fit-width" or the whole percentage, "125%".
std::string default_zoom_text(DefaultZoom zoom);
// "continuous", "two-up" or "single" for a page-layout key (trimmed, any
// ASCII case; "two-paged" and "two-page" mean two-up).
std::optional<std::string> read_layout_key(std::string_view text);
// The layout of a key read_layout_key gave.
canvas::PageLayout layout_for_key(std::string_view key);

// Trimmed, without trailing separators (a drive root stays), absolute,
// at most 4096 characters and without NUL; none when refused.
std::optional<std::string> normalize_pinned_folder(std::string_view text);

}  // namespace vl::desktop
