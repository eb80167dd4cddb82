/*
 * Manages the list of pinned folders and the text that describes each one. Pinning, unpinning and
 * the filtering of scan results all compare paths through same_folder, which works on components,
 * so doubled or trailing separators and the direction of slashes make no difference.
 * folder_location shortens a path against the home folder and leaves the naming of cloud storage
 * folders to cloud_label.
 */
#include "desktop/models/pinned_folders.hpp"

#include <algorithm>
#include <span>

#include "base/utf8.hpp"
#include "desktop/i18n.hpp"
#include "desktop/settings.hpp"

namespace vl::desktop::folders_ui {
namespace {

constexpr std::string_view kJoin = " \u203a ";
constexpr std::size_t kMaxDetail = 32;

bool separator(char c) { return c == '/' || c == '\\'; }

// Runs of separators count as one and empty parts are left out: "/a//b/" gives "a" and "b". The
// parts are views into path, so they are valid only as long as its text is.
std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t at = 0;
  while (at < path.size()) {
    while (at < path.size() && separator(path[at])) ++at;
    std::size_t end = at;
    while (end < path.size() && !separator(path[end])) ++end;
    if (end > at) parts.push_back(path.substr(at, end - at));
    at = end;
  }
  return parts;
}

std::string joined(std::span<const std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) {
    if (!text.empty()) text += kJoin;
    text += part;
  }
  return text;
}

std::string named(std::string_view english, std::string_view folder) {
  return i18n::fill(i18n::tr(english), {{"folder", folder}});
}

}  // namespace

PinOutcome pin_folder(std::vector<std::string>& pinned, std::string_view path) {
  const std::optional<std::string> folder = normalize_pinned_folder(path);
  if (!folder) return {false, std::string(i18n::tr("Choose a folder on this computer to pin"))};
  const std::string name = folder_name(*folder);
  // Tested before the limit, so pinning a folder again with a full list reports it as already
  // pinned, which counts as success, instead of asking to unpin one.
  if (is_pinned(pinned, *folder)) return {true, named("{folder} is already pinned to Home", name)};
  if (pinned.size() >= kMaxPinnedFolders) {
    return {false, i18n::fill(i18n::tr("You can pin up to {n} folders. Unpin one first."),
                              {{"n", std::to_string(kMaxPinnedFolders)}})};
  }
  pinned.push_back(*folder);
  return {true, named("Pinned {folder} to Home", name)};
}

void unpin_folder(std::vector<std::string>& pinned, std::string_view path) {
  std::erase_if(pinned, [path](const std::string& folder) { return same_folder(folder, path); });
}

// A last scan later than now means the clock was set back; without that case the difference would
// stay negative and the rescan would wait until the clock caught up.
bool due_for_rescan(std::optional<double> last_scan, double now) {
  return !last_scan || *last_scan > now || now - *last_scan >= kRescanSeconds;
}

// Parts are compared byte for byte, so upper and lower case differ. Nothing is looked up on disk:
// two routes to one folder, such as through a link, count as different.
bool same_folder(std::string_view a, std::string_view b) {
  // A leading separator is a component of its own: "/a" is not "a".
  const bool rooted_a = !a.empty() && separator(a.front()), rooted_b = !b.empty() && separator(b.front());
  return rooted_a == rooted_b && components(a) == components(b);
}

bool is_pinned(const std::vector<std::string>& pinned, std::string_view path) {
  return std::any_of(pinned.begin(), pinned.end(),
                     [path](const std::string& folder) { return same_folder(folder, path); });
}

std::string folder_name(std::string_view path) {
  const std::vector<std::string_view> parts = components(path);
  // A root such as "/" or "C:\" has no last part that would serve as a name, so the path is
  // returned whole.
  if (parts.empty() || (parts.size() == 1 && parts.front().ends_with(':'))) return std::string(path);
  return std::string(parts.back());
}

std::string folder_location(std::string_view path, std::string_view home) {
  const std::vector<std::string_view> parts = components(path), home_parts = components(home);
  // The size test has to precede std::equal, which reads as many parts of path as home has.
  // Comparing the first characters keeps a relative path from matching a rooted home with the same
  // parts.
  const bool inside = !home_parts.empty() && parts.size() >= home_parts.size() &&
                      std::equal(home_parts.begin(), home_parts.end(), parts.begin()) &&
                      same_folder(home.substr(0, 1), path.substr(0, 1));
  if (!inside) return std::string(path);
  std::span<const std::string_view> rest(parts.begin() + static_cast<std::ptrdiff_t>(home_parts.size()), parts.end());
  if (rest.empty()) return "~";
  std::string prefix;
  // Below home, "Library/Mobile Documents/com~apple~CloudDocs/Work" reads "iCloud Drive › Work",
  // and "Library/CloudStorage/Dropbox/Work" reads "Dropbox › Work".
  if (rest.size() >= 3 && rest[0] == "Library" && rest[1] == "Mobile Documents" && rest[2] == "com~apple~CloudDocs") {
    prefix = "iCloud Drive";
    rest = rest.subspan(3);
  } else if (rest.size() >= 3 && rest[0] == "Library" && rest[1] == "CloudStorage") {
    prefix = cloud_label(rest[2]);
    rest = rest.subspan(3);
  }
  if (prefix.empty()) return joined(rest);
  if (rest.empty()) return prefix;
  return prefix + std::string(kJoin) + joined(rest);
}

// Splits at the first dash into service and detail, and the detail ends at its next dash:
// "GoogleDrive-me" gives "Google Drive · me", and "OneDrive-SharedLibraries-Team-Docs" gives
// "SharePoint · Team". With no detail the service stands alone.
std::string cloud_label(std::string_view name) {
  const std::size_t dash = name.find('-');
  const std::string_view service = name.substr(0, dash);
  std::string_view rest = dash == std::string_view::npos ? std::string_view() : name.substr(dash + 1);
  std::string label(service);
  constexpr std::string_view kShared = "SharedLibraries-";
  if (service == "OneDrive" && rest.starts_with(kShared)) {
    label = "SharePoint";
    rest.remove_prefix(kShared.size());
  } else if (service == "GoogleDrive") {
    label = "Google Drive";
  }
  std::string_view detail = base::utf8::trim(rest.substr(0, rest.find('-')));
  if (detail.empty()) return label;
  std::string shown(detail);
  // Length is counted in decoded characters, so the cut cannot fall inside a UTF-8 sequence. A
  // detail of 33 or more keeps its first 31, and the ellipsis makes 32.
  if (const std::u32string chars = base::utf8::decode(detail); chars.size() > kMaxDetail) {
    shown.clear();
    for (std::size_t at = 0; at + 1 < kMaxDetail; ++at) base::utf8::append(shown, chars[at]);
    shown += "\u2026";
  }
  return label + " \u00b7 " + shown;
}

void take_scan(FoldersState& state, const std::vector<std::string>& pinned, std::vector<FolderListing> results) {
  state.listings.clear();
  for (FolderListing& listing : results) {
    // Results for folders that are not pinned are dropped. std::move is only a cast, so
    // listing.folder is still intact when it serves as the key.
    if (is_pinned(pinned, listing.folder)) state.listings[listing.folder] = std::move(listing);
  }
}

}  // namespace vl::desktop::folders_ui
