// The folders pinned to Home: pinning and unpinning with their notices,
// the rescan rule, and the labels that name a folder (with friendly names
// for synced cloud folders under the home folder).
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/models/folder_listing.hpp"

namespace vl::desktop::folders_ui {

inline constexpr double kRescanSeconds = 5;
// Folder rows shown while a folder's list is not expanded.
inline constexpr std::size_t kShownRows = 8;

// The notice a pin gives, and whether the folder is pinned now.
struct PinOutcome {
  bool pinned = false;
  std::string notice;
};

// Pins a folder typed or chosen: trimmed, trailing separators dropped
// (a drive root keeps its own); at most kMaxPinnedFolders.
PinOutcome pin_folder(std::vector<std::string>& pinned, std::string_view path);
// Removes the folder, compared as same_folder does.
void unpin_folder(std::vector<std::string>& pinned, std::string_view path);

// No scan yet, the clock went back, or kRescanSeconds since the last one.
bool due_for_rescan(std::optional<double> last_scan, double now);
// Equal component by component ("/a//b" is "/a/b").
bool same_folder(std::string_view a, std::string_view b);
bool is_pinned(const std::vector<std::string>& pinned, std::string_view path);

// The last component; the whole text when it has none ("/").
std::string folder_name(std::string_view path);
// Where it is: relative to home joined by " › ", "~" for home itself, a
// cloud service's name for its synced folders; the whole path outside home
// (or with no home).
std::string folder_location(std::string_view path, std::string_view home);
// The name of a folder under Library/CloudStorage: "GoogleDrive-Work" is
// "Google Drive · Work", "OneDrive-SharedLibraries-Sales" "SharePoint · Sales".
std::string cloud_label(std::string_view name);

// What the Home view keeps of the pinned folders between frames.
struct FoldersState {
  std::optional<double> last_scan;
  std::map<std::string, FolderListing> listings;
  std::set<std::string> expanded;
  bool rescan = false;
  bool scanning = false;
};

// A finished scan, in the pinned folders' order; those unpinned
// meanwhile are dropped.
void take_scan(FoldersState& state, const std::vector<std::string>& pinned, std::vector<FolderListing> results);

}  // namespace vl::desktop::folders_ui
