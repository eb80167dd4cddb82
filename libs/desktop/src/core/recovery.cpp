/*
 * Keeps recovery copies of documents in one folder, each a .pdf with a .json description under the
 * same key, and finds the copies that ended processes left behind. The key carries the writer's
 * process id, and that process holds a flock on its own .lock file, so a copy counts as in use
 * while the lock is held. write_copy takes the lock before it writes; scan skips copies in use,
 * removes incomplete ones and returns the rest.
 */
#include "desktop/recovery.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>

#include "desktop/open_file.hpp"
#include "platform/private_folder.hpp"
#include "platform/staging.hpp"
#include "platform/whole_file.hpp"

namespace vl::desktop {
namespace {

using Json = nlohmann::ordered_json;

std::filesystem::path lock_path(const std::filesystem::path& folder, pid_t pid) {
  return folder / (std::to_string(pid) + ".lock");
}

std::optional<pid_t> parse_pid(std::string_view text) {
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
  // The whole text must be a positive number: "42x" stops early, "-5" parses but is no process id,
  // and a value too large for pid_t sets error.
  if (error != std::errc() || end != text.data() + text.size() || pid <= 0) return std::nullopt;
  return pid;
}

bool regular_file_at(const std::filesystem::path& path) {
  std::error_code error;
  // symlink_status looks at the link itself, so a symlink to a regular file does not count, nor
  // does a path whose lookup fails.
  return std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error));
}

void remove_quietly(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::remove(path, error);
}

// The stamp as recovery_meta_json writes it; none unless every member
// is a number of its kind.
std::optional<DiskStamp> parse_stamp(const Json& record) {
  if (!record.is_object()) return std::nullopt;
  const auto whole = [&record](const char* key, bool sign) -> std::optional<Json> {
    // The parser stores non-negative integers as unsigned, so a negative number fails where sign
    // is false, while both kinds pass where it is true. A number such as 1.0 is a float and fails
    // either way.
    const auto found = record.find(key);
    if (found == record.end() || !found->is_number_integer() || (!sign && !found->is_number_unsigned())) {
      return std::nullopt;
    }
    return *found;
  };
  const auto device = whole("device", false), inode = whole("inode", false), size = whole("size", true),
             seconds = whole("modified_seconds", true), nanoseconds = whole("modified_nanoseconds", true),
             content = whole("content", false);
  if (!device || !inode || !size || !seconds || !nanoseconds || !content) return std::nullopt;
  DiskStamp stamp;
  stamp.identity = {device->get<std::uint64_t>(), inode->get<std::uint64_t>(), size->get<std::int64_t>(),
                    seconds->get<std::int64_t>(), nanoseconds->get<std::int64_t>()};
  stamp.content = content->get<std::uint64_t>();
  return stamp;
}

// The description of the json file, none when it is damaged: unreadable,
// too large, no record, or naming another key than its own file's.
std::optional<RecoveryMeta> read_meta(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  // The size is checked before the read, so an oversized file is not loaded into memory.
  if (error || size > kMaxRecoveryMetaBytes || !regular_file_at(file)) return std::nullopt;
  auto bytes = platform::read_whole_file(file);
  if (!bytes.ok()) return std::nullopt;
  std::optional<RecoveryMeta> meta = parse_recovery_meta(base::as_chars(*bytes.value()));
  // scan judges liveness by the file name but finds the .pdf by the key, so the two must agree.
  if (!meta || meta->key != file.stem().string()) return std::nullopt;
  return meta;
}

}  // namespace

std::string new_recovery_key(std::uint64_t seconds, pid_t pid, std::uint64_t document) {
  return std::to_string(seconds) + "-" + std::to_string(pid) + "-" + std::to_string(document);
}

// Takes the part between the first two hyphens: "1700000000-4242-3" gives 4242. Fewer than two
// hyphens, or a middle part that is no process id, gives none.
std::optional<pid_t> recovery_key_pid(std::string_view key) {
  const std::size_t first = key.find('-');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = key.find('-', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  return parse_pid(key.substr(first + 1, second - first - 1));
}

std::string recovery_meta_json(const RecoveryMeta& meta) {
  Json record;
  record["key"] = meta.key;
  record["name"] = meta.name;
  // A missing path is written as null, while a missing stamp leaves "file" out;
  // parse_recovery_meta accepts null and absence alike for both.
  record["path"] = meta.path ? Json(*meta.path) : Json(nullptr);
  record["saved_at"] = meta.saved_at;
  record["encrypted"] = meta.encrypted;
  if (meta.file) {
    const platform::FileIdentity& identity = meta.file->identity;
    record["file"] = Json{{"device", identity.device},
                          {"inode", identity.inode},
                          {"size", identity.size},
                          {"modified_seconds", identity.modified_seconds},
                          {"modified_nanoseconds", identity.modified_nanoseconds},
                          {"content", meta.file->content}};
  }
  // Bytes that are not valid UTF-8, as a path may hold, become U+FFFD; the default handler would
  // throw on them.
  return record.dump(2, ' ', false, Json::error_handler_t::replace);
}

std::optional<RecoveryMeta> parse_recovery_meta(std::string_view text) {
  // With exceptions off, broken text yields a discarded value, which is not an object and so
  // returns none below.
  const Json record = Json::parse(text, nullptr, false);
  if (!record.is_object()) return std::nullopt;
  const auto member = [&record](const char* key) -> const Json* {
    const auto found = record.find(key);
    return found == record.end() ? nullptr : &*found;
  };
  const Json* key = member("key");
  const Json* name = member("name");
  const Json* path = member("path");
  const Json* saved_at = member("saved_at");
  const Json* encrypted = member("encrypted");
  // Only the path may be missing: a document that never had a file.
  if (!key || !key->is_string() || !name || !name->is_string() || (path && !path->is_string() && !path->is_null()) ||
      !saved_at || !saved_at->is_number_unsigned() || !encrypted || !encrypted->is_boolean()) {
    return std::nullopt;
  }
  RecoveryMeta meta;
  meta.key = key->get<std::string>();
  meta.name = name->get<std::string>();
  if (path && path->is_string()) meta.path = path->get<std::string>();
  meta.saved_at = saved_at->get<std::uint64_t>();
  meta.encrypted = encrypted->get<bool>();
  if (const Json* file = member("file"); file && !file->is_null()) {
    // A stamp that is present but damaged rejects the whole record, so it can't pass for a
    // document that has no stamp.
    meta.file = parse_stamp(*file);
    if (!meta.file) return std::nullopt;
  }
  return meta;
}

std::uint64_t unix_now() {
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // A clock set before 1970 gives 0 instead of wrapping to a huge unsigned number.
  return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}

RecoveryFolder::RecoveryFolder(std::filesystem::path folder, pid_t pid) : folder_(std::move(folder)), pid_(pid) {}

// Gives up the lock but not the copies: those not removed before stay on disk, where a later scan
// can find them.
RecoveryFolder::~RecoveryFolder() {
  if (lock_fd_ < 0) return;
  // Removed while still held, so no scan takes it for a dead process's.
  ::unlink(lock_path(folder_, pid_).c_str());
  ::close(lock_fd_);
}

base::Status<std::string> RecoveryFolder::hold_lock() {
  // A second open and flock in this process would wait on the lock it already holds, so later
  // calls return here.
  if (lock_fd_ >= 0) return base::ok_status<std::string>();
  const std::filesystem::path path = lock_path(folder_, pid_);
  // A scan may delete a lock file nobody held between our open and our
  // lock; the lock counts only on the file that still has the name.
  for (int attempt = 0; attempt < 8; ++attempt) {
    // O_CLOEXEC keeps a started program from inheriting the descriptor and holding the lock after
    // this process ends; O_NOFOLLOW refuses a symlink in place of the lock file.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return base::err(path.string() + ": " + std::strerror(errno));
    // This waits instead of failing at once, since a scan or a live check elsewhere may hold the
    // lock for a moment.
    if (::flock(fd, LOCK_EX) != 0) {
      // Saved first because close may change errno.
      const int error = errno;
      ::close(fd);
      return base::err(path.string() + ": " + std::strerror(error));
    }
    struct stat held {};
    struct stat named {};
    // If the name was unlinked after our open, lstat fails or finds another inode, and the loop
    // opens the path again.
    if (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      lock_fd_ = fd;
      return base::ok_status<std::string>();
    }
    ::close(fd);
  }
  return base::err(path.string() + ": the lock file keeps being replaced");
}

// Tells whether the process in the key holds its lock, this one included: flock belongs to the
// open file description, so a fresh descriptor conflicts even with our own lock_fd_. A key without
// a process id, or a lock file that can't be opened, counts as not live.
bool RecoveryFolder::live(std::string_view key) const {
  const std::optional<pid_t> pid = recovery_key_pid(key);
  if (!pid) return false;
  const int fd = ::open(lock_path(folder_, *pid).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  // A shared try lets several checks overlap without taking each other for the owner. If it
  // succeeds, closing the descriptor releases it.
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

std::vector<RecoveryMeta> RecoveryFolder::scan() const {
  // What a window killed while writing a copy left; the copies of live
  // windows are theirs.
  platform::staging::remove_stale_temp_files(folder_);
  std::vector<RecoveryMeta> found;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder_, error);
  if (error) return found;
  for (const std::filesystem::directory_entry& entry : entries) {
    const std::filesystem::path& file = entry.path();
    const std::string extension = file.extension().string();
    const std::string stem = file.stem().string();
    if (extension == ".lock") {
      const std::optional<pid_t> pid = parse_pid(stem);
      if (!pid || *pid == pid_) continue;
      const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
      if (fd < 0) continue;
      // Getting the lock shows that no process holds it. It is unlinked before the close, so a
      // hold_lock waiting on this file then sees that the name has gone and tries again.
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(file.c_str());
      ::close(fd);
      continue;
    }
    if (extension != ".json" && extension != ".pdf") continue;
    if (live(stem)) continue;
    if (extension == ".pdf") {
      std::filesystem::path description = file;
      description.replace_extension(".json");
      // write_copy puts the .pdf down first, so a process that died between its two writes leaves
      // a .pdf without a description.
      if (!regular_file_at(description)) remove_quietly(file);
      continue;
    }
    std::optional<RecoveryMeta> meta = read_meta(file);
    if (meta && regular_file_at(folder_ / (meta->key + ".pdf"))) {
      found.push_back(std::move(*meta));
    } else {
      remove_quietly(file);
    }
  }
  // Newest first; copies saved in the same second keep the order the directory gave them.
  std::stable_sort(found.begin(), found.end(),
                   [](const RecoveryMeta& a, const RecoveryMeta& b) { return a.saved_at > b.saved_at; });
  return found;
}

base::Status<std::string> RecoveryFolder::write_copy(const RecoveryMeta& meta, base::ByteSpan bytes) {
  // The folder must exist before the lock file can be made in it, and the lock must be held before
  // the first write, or another window's scan could take the new copy for a dead process's.
  if (auto made = platform::ensure_private_folder(folder_); !made.ok()) return made;
  if (auto locked = hold_lock(); !locked.ok()) return locked;
  using platform::staging::Access;
  using platform::staging::NameForm;
  const auto write = [this](const std::string& name, base::ByteSpan content) -> base::Status<std::string> {
    auto written = platform::staging::replace_file(folder_ / name, content, NameForm::Desktop, Access::OwnerOnly);
    if (!written.ok()) return base::err(written.error().message);
    return base::ok_status<std::string>();
  };
  // The description goes last, so a new key has a .json only once its .pdf is complete.
  if (auto pdf = write(meta.key + ".pdf", bytes); !pdf.ok()) return pdf;
  const std::string description = recovery_meta_json(meta);
  return write(meta.key + ".json", base::as_bytes(description));
}

base::Result<engine::FileBytes, std::string> RecoveryFolder::read_copy(const std::string& key) const {
  return read_document_file((folder_ / (key + ".pdf")).string());
}

void RecoveryFolder::remove_copy(const std::string& key) const {
  // The description goes first: if removal stops halfway, the lone .pdf is one that scan clears
  // away.
  remove_quietly(folder_ / (key + ".json"));
  remove_quietly(folder_ / (key + ".pdf"));
}

}  // namespace vl::desktop
