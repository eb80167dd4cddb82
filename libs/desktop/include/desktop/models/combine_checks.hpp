// What the combine list learns of a file before it becomes an entry: can it
// be opened, does it need a password, may its pages be copied, how many
// pages it has and what reading it warned of. Also the files handed in for
// adding, the folder scan that finds them and the memory the list may hold.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "desktop/models/combine_list.hpp"
#include "engine/file_bytes.hpp"
#include "render/inspect/opened_document.hpp"

namespace vl::desktop::combine_ui {

// Every file's bytes stay in memory with the entries until combined, so
// the list holds at most this much, under what the engine reads at once.
inline constexpr std::uint64_t kMaxCombineBytes = std::uint64_t{2} << 30;
// A folder adds at most this many files.
inline constexpr std::size_t kMaxScannedFiles = 1000;
// How far below the chosen folder its subfolders are read.
inline constexpr int kMaxScanDepth = 16;
// Longer text is not a password anyone typed; the field stops there.
inline constexpr std::size_t kMaxUnlockPassword = 1024;

struct FileCheck {
  // The security note, when any, then the first warnings of the reading.
  std::vector<std::string> notes;
  std::optional<std::string> problem;
  std::shared_ptr<const std::vector<render::inspect::PageGeometry>> page_info;
  std::uint64_t page_count = 0;
  LockState lock = LockState::Open;
};

// Why a check failed: none for a wrong password, else why the file can't
// be read at all.
using CheckFailure = std::optional<std::string>;

// Reads the bytes with the password (none: without one).
base::Result<FileCheck, CheckFailure> check_file(const engine::FileBytes& bytes,
                                                 std::optional<std::string_view> password);
// The check's findings become the entry's; notes follow its fixed note.
void apply_check(CombineItem& item, FileCheck check, std::optional<std::string> password);

struct UnlockCount {
  std::size_t unlocked = 0;  // checks that succeeded with the password
  std::size_t asked = 0;     // entries of the keys still in the list
};
// Tries the password on each entry of the keys, in list order; those it
// opens take their new check and keep the password. Nothing changes when
// it opens none.
UnlockCount unlock(CombineState& state, std::span<const std::uint64_t> keys, const std::string& password);

// One file handed in for adding, read once: later changes on disk are not
// seen.
struct LoadedFile {
  std::string name;
  // Where it was read from; none for bytes from memory.
  std::optional<std::string> path;
  engine::FileBytes data;
  std::optional<std::string> extra_note;  // "Includes unsaved changes"
  // The file's last change on disk (Windows file time), when read from one.
  std::optional<std::uint64_t> modified;
};

// The bytes the entries hold, each file counted once.
std::uint64_t held_bytes(const CombineState& state);

struct FolderScan {
  std::vector<std::filesystem::path> paths;  // sorted by file name
  bool truncated = false;                    // more PDFs were there
};
// The folder's files ending in .pdf (any case) and, when recursive, those of
// its subfolders down to the depth limit, hidden ones (".name") skipped.
// Links are followed, but each real folder is read once, so a link back up
// ends. Folders and entries that can't be read are passed over.
FolderScan scan_folder(const std::filesystem::path& folder, bool recursive);

}  // namespace vl::desktop::combine_ui
