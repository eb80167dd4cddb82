// Crash-recovery copies: while documents have unsaved changes, a copy of
// each lies in the recovery folder as a pair of files named by one key,
// "{key}.pdf" with the bytes and "{key}.json" describing them, so that the
// next start can offer the work again. The key "{seconds}-{pid}-{doc}"
// names the process that writes it; that process holds a lock on
// "{pid}.lock" in the folder while it runs, and a scan neither offers nor
// cleans the copies of a process that still holds its lock, so two
// windows sharing the folder never take each other's live copies. Folder
// 0700, files 0600.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "desktop/core/on_disk.hpp"
#include "desktop/settings.hpp"
#include "engine/file_bytes.hpp"

namespace vl::desktop {

// A description larger than this is damaged.
inline constexpr std::uint64_t kMaxRecoveryMetaBytes = 1024 * 1024;

struct RecoveryMeta {
  std::string key;
  std::string name;
  std::optional<std::string> path;
  std::uint64_t saved_at = 0;  // seconds since 1970 UTC
  bool encrypted = false;
  // What the file at path was when the document was read from it or last
  // written there, so that a restored copy is never saved unasked over a
  // file another program changed since; none without one.
  std::optional<DiskStamp> file = std::nullopt;
  bool operator==(const RecoveryMeta&) const = default;
};

std::string new_recovery_key(std::uint64_t seconds, pid_t pid, std::uint64_t document);
// The process id a key names; none for a key of another form.
std::optional<pid_t> recovery_key_pid(std::string_view key);
// Pretty JSON, two-space indentation, fields in the order above; "file"
// only when there is one.
std::string recovery_meta_json(const RecoveryMeta& meta);
std::optional<RecoveryMeta> parse_recovery_meta(std::string_view text);

// Seconds since 1970 UTC; 0 before 1970.
std::uint64_t unix_now();

// The folder as this process uses it. Not copyable: it owns the lock.
class RecoveryFolder {
 public:
  explicit RecoveryFolder(std::filesystem::path folder, pid_t pid);
  ~RecoveryFolder();
  RecoveryFolder(const RecoveryFolder&) = delete;
  RecoveryFolder& operator=(const RecoveryFolder&) = delete;

  const std::filesystem::path& path() const { return folder_; }
  pid_t pid() const { return pid_; }

  // The copies of ended processes, newest first; their leftovers (a
  // description that does not read or has no pdf, a pdf without its
  // description, a lock nobody holds) are deleted on the way.
  std::vector<RecoveryMeta> scan() const;
  // The pdf first, then its description; the folder is made and this
  // process's lock taken first.
  base::Status<std::string> write_copy(const RecoveryMeta& meta, base::ByteSpan bytes);
  base::Result<engine::FileBytes, std::string> read_copy(const std::string& key) const;
  // Deletes the description, then the pdf; files already gone are fine.
  void remove_copy(const std::string& key) const;

 private:
  base::Status<std::string> hold_lock();
  // Whether the process of this key still runs (holds its lock).
  bool live(std::string_view key) const;

  std::filesystem::path folder_;
  pid_t pid_;
  int lock_fd_ = -1;
};

}  // namespace vl::desktop
