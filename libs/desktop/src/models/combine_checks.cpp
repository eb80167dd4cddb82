/*
 * Checks input files for combining, applies the results to list entries, and gathers PDF paths
 * from folders. check_file opens the bytes in two ways, once as a source for combining and once
 * for inspection, and merges both outcomes into page data, a problem, a lock state and notes.
 * apply_check moves such a result into an entry. unlock runs both for chosen entries with a new
 * password and raises the revision of the list when one of them opened. held_bytes and scan_folder
 * stand apart from that path.
 */
#include "desktop/models/combine_checks.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <utility>

#include "base/ascii.hpp"
#include "desktop/i18n.hpp"
#include "engine/source_document.hpp"
#include "render/inspect/open_document.hpp"

namespace vl::desktop::combine_ui {
namespace {

constexpr std::size_t kMaxWarningNotes = 5;

using Refusal = engine::InputRefusal;

template <typename T>
bool refused_as(const std::optional<Refusal>& refusal) {
  return refusal && std::holds_alternative<T>(refusal->value());
}

}  // namespace

// Fails only for a wrong password, or when both ways of opening the file fail and the first calls
// it unreadable. Other refusals still give a FileCheck, with the problem set, so the entry can
// stay in the list and show why it can't be used.
base::Result<FileCheck, CheckFailure> check_file(const engine::FileBytes& bytes,
                                                 std::optional<std::string_view> password) {
  auto source = engine::load_source_document(bytes, password);
  const std::optional<Refusal> refusal = source.ok() ? std::nullopt : std::optional<Refusal>(std::move(source).error());
  // This failure carries no message, unlike the unreadable one below.
  if (refused_as<Refusal::WrongPassword>(refusal)) return base::err(CheckFailure{});
  auto reading = render::inspect::open_document(bytes, password);
  const bool unreadable = refused_as<Refusal::Unreadable>(refusal);
  if (!reading.ok() && unreadable) return base::err(CheckFailure{refusal->message()});
  FileCheck check;
  if (reading.ok()) {
    check.page_count = reading.value().pages.size();
    // Only the page list is moved out here; the encrypted flag and the warnings of the same
    // reading are used further down.
    check.page_info =
        std::make_shared<const std::vector<render::inspect::PageGeometry>>(std::move(reading.value().pages));
  } else {
    // Without a reading the pages are counted another way, and 0 stands for a count that can't be
    // had.
    check.page_count = engine::count_source_pages(bytes, password).value_or(0);
  }
  if (refused_as<Refusal::PasswordProtected>(refusal)) {
    check.problem = std::string(i18n::tr("Password-protected"));
    check.lock = LockState::Locked;
  } else if (refused_as<Refusal::CopyNotAllowed>(refusal)) {
    check.problem = std::string(
        password ? i18n::tr("Opened, but its security settings don't allow combining. Enter the permissions password.")
                 : i18n::tr("Its security settings don't allow copying pages"));
    check.lock = LockState::Restricted;
  } else if (unreadable) {
    check.problem = i18n::fill(i18n::tr("Can't be read: {e}"), {{"e", refusal->message()}});
  }
  const bool encrypted = reading.ok() && reading.value().encrypted;
  // The combined file is a new document: no input's protection carries over.
  if (!check.problem && (password || encrypted)) {
    check.notes.emplace_back(password ? i18n::tr("Unlocked: the combined file won't be password-protected")
                                      : i18n::tr("Protected: the combined file won't keep its security settings"));
  }
  if (reading.ok()) {
    const std::vector<std::string>& warnings = reading.value().warnings;
    check.notes.insert(check.notes.end(), warnings.begin(),
                       warnings.begin() + static_cast<std::ptrdiff_t>(std::min(warnings.size(), kMaxWarningNotes)));
  }
  return check;
}

// Replaces what an earlier check left, but not the entry's key, name or page text. The extra note
// is copied, not moved, so it is still there for the next check.
void apply_check(CombineItem& item, FileCheck check, std::optional<std::string> password) {
  item.page_count = check.page_count;
  item.page_info = std::move(check.page_info);
  item.problem = std::move(check.problem);
  item.lock = check.lock;
  item.notes.clear();
  if (item.extra_note) item.notes.push_back(*item.extra_note);
  item.notes.insert(item.notes.end(), std::make_move_iterator(check.notes.begin()),
                    std::make_move_iterator(check.notes.end()));
  item.password = std::move(password);
}

// Tries one password on the entries with those keys. An entry that fails keeps its earlier state
// and counts only as asked.
UnlockCount unlock(CombineState& state, std::span<const std::uint64_t> keys, const std::string& password) {
  UnlockCount count;
  // The pointers stay valid because the list is neither grown nor reordered before they are used.
  std::vector<std::pair<CombineItem*, FileCheck>> opened;
  for (CombineItem& item : state.items) {
    if (std::find(keys.begin(), keys.end(), item.key) == keys.end()) continue;
    ++count.asked;
    auto check = check_file(item.data, password);
    if (check.ok()) opened.emplace_back(&item, std::move(check).value());
  }
  count.unlocked = opened.size();
  for (auto& [item, check] : opened) apply_check(*item, std::move(check), password);
  // A drag begun before the unlock carries the old revision, so drop_pages and drop_entry will
  // ignore it.
  if (!opened.empty()) ++state.revision;
  return count;
}

std::uint64_t held_bytes(const CombineState& state) {
  std::set<std::uint64_t> counted;
  std::uint64_t total = 0;
  for (const CombineItem& item : state.items) {
    // Parts of a split file share a file id and count once: a 3 MB file split into two entries
    // adds 3 MB. An entry without data is skipped before its id is recorded, so another entry of
    // that file can still be counted.
    if (item.data && counted.insert(item.file_id).second) total += item.data->size();
  }
  return total;
}

// Works through a stack of folders instead of recursing. A folder that can't be read is skipped,
// and an error partway through one keeps the paths found so far.
FolderScan scan_folder(const std::filesystem::path& folder, bool recursive) {
  namespace fs = std::filesystem;
  FolderScan scan;
  // Real folders by device and inode: a link to a folder already read is
  // not read again.
  std::set<std::pair<dev_t, ino_t>> read;
  std::vector<std::pair<fs::path, int>> pending{{folder, 0}};
  while (!pending.empty() && !scan.truncated) {
    // Moved out before pop_back destroys the element; the pushes below may also reallocate the
    // stack.
    auto [current, depth] = std::move(pending.back());
    pending.pop_back();
    struct stat info {};
    // stat follows links, so a linked folder has the device and inode of its target, and a loop of
    // links ends at the insert below.
    if (::stat(current.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
    if (!read.insert({info.st_dev, info.st_ino}).second) continue;
    std::error_code error;
    fs::directory_iterator entries(current, fs::directory_options::skip_permission_denied, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
      const fs::directory_entry& entry = *entries;
      const std::string name = entry.path().filename().string();
      std::error_code kind;
      if (entry.is_directory(kind)) {
        // The starting folder has depth 0, so folders at kMaxScanDepth are still read but not what
        // lies beneath them. Names starting with a dot are skipped for folders only, and not for
        // the starting folder.
        if (recursive && !name.starts_with('.') && depth < kMaxScanDepth) pending.emplace_back(entry.path(), depth + 1);
        continue;
      }
      if (kind || !entry.is_regular_file(kind)) continue;
      if (!base::equals_ignoring_ascii_case(entry.path().extension().string(), ".pdf")) continue;
      // Tested before adding, so exactly kMaxScannedFiles paths is a full result and only one more
      // PDF marks the scan truncated.
      if (scan.paths.size() == kMaxScannedFiles) {
        scan.truncated = true;
        break;
      }
      scan.paths.push_back(entry.path());
    }
  }
  // Sorts by file name without the folder; equal names keep the order in which they were found.
  std::stable_sort(scan.paths.begin(), scan.paths.end(),
                   [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
  return scan;
}

}  // namespace vl::desktop::combine_ui
