// Removing the temporary files that writers ended part-way (killed, or the
// machine gone) left behind: only names of the two temporary forms, regular
// files of this user, whose writer's process is gone and holds no lock on
// them.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "platform/descriptor.hpp"
#include "platform/staging.hpp"

namespace vl::platform::staging {
namespace {

bool writer_gone(pid_t writer) { return writer != ::getpid() && ::kill(writer, 0) != 0 && errno == ESRCH; }

void remove_if_stale(int folder, const std::string& name) {
  const Descriptor file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat held {};
  if (!file.valid() || ::fstat(file.get(), &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != ::geteuid()) {
    return;
  }
  // A writer the process id does not show (one in another process space
  // sharing the folder) still holds its file's lock.
  if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return;
  struct stat named {};
  if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != held.st_dev ||
      named.st_ino != held.st_ino) {
    return;
  }
  ::unlinkat(folder, name.c_str(), 0);
}

}  // namespace

void remove_stale_temp_files(int folder_fd) {
  // A description of its own: reading the folder moves no offset the
  // caller's descriptor shares.
  Descriptor listing(::openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!listing.valid()) return;
  const std::unique_ptr<DIR, int (*)(DIR*)> entries(::fdopendir(listing.get()), &::closedir);
  if (!entries) return;
  (void)listing.release();
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(entries.get())) {
    const std::optional<pid_t> writer = temp_file_writer(entry->d_name);
    if (writer && writer_gone(*writer)) stale.emplace_back(entry->d_name);
  }
  for (const std::string& name : stale) remove_if_stale(folder_fd, name);
}

void remove_stale_temp_files(const std::filesystem::path& folder) {
  const Descriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (opened.valid()) remove_stale_temp_files(opened.get());
}

}  // namespace vl::platform::staging
