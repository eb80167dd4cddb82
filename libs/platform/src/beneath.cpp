#include "beneath.hpp"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <vector>

namespace vl::platform::beneath {
namespace {

namespace fs = std::filesystem;

// Cleared at the first ENOSYS: a kernel older than 5.6, or a filter that
// keeps the call out.
std::atomic<bool> kernel_resolves{true};

FileError escaped(const FileRoot& root, const fs::path& shown) {
  return FileError{std::make_error_code(std::errc::operation_not_permitted), shown,
                   "outside " + root.path().string() + ", the folder files are kept in: " + shown.string()};
}

// The names of steps, or none when one would climb (steps_below never
// gives such a name; anything else handed in is refused, not resolved).
std::optional<std::vector<std::string>> names_of(const fs::path& steps) {
  std::vector<std::string> names;
  for (const fs::path& part : steps) {
    if (part.empty() || part == ".") continue;
    if (part == ".." || part == "/") return std::nullopt;
    names.push_back(part.string());
  }
  return names;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Opens one name in the folder without following a link; a missing folder
// is made first when asked.
int open_name(int folder, const std::string& name, int flags, mode_t mode, bool make_folder) {
  const int fd = ::openat(folder, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd >= 0 || errno != ENOENT || !make_folder) return fd;
  if (::mkdirat(folder, name.c_str(), 0777) != 0 && errno != EEXIST) return -1;
  return ::openat(folder, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

}  // namespace

base::Result<Descriptor, FileError> open(const FileRoot& root, const fs::path& steps, int flags, mode_t mode,
                                         const fs::path& shown) {
  if (!kernel_resolves.load(std::memory_order_relaxed)) return walk(root, steps, flags, mode, false, shown);
  if (!names_of(steps)) return base::err(escaped(root, shown));
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
  // The kernel refuses a mode for a call that creates nothing.
  const bool creates = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  how.mode = creates ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  const std::string relative = steps.empty() ? std::string(".") : steps.string();
  const long fd = ::syscall(SYS_openat2, root.fd(), relative.c_str(), &how, sizeof how);
  if (fd >= 0) return Descriptor(static_cast<int>(fd));
  if (errno == EXDEV) return base::err(escaped(root, shown));
  if (errno != ENOSYS) return base::err(FileError::from_errno(errno, shown));
  kernel_resolves.store(false, std::memory_order_relaxed);
  return walk(root, steps, flags, mode, false, shown);
}

base::Result<Descriptor, FileError> walk(const FileRoot& root, const fs::path& steps, int flags, mode_t mode,
                                         bool make_folders, const fs::path& shown) {
  const std::optional<std::vector<std::string>> names = names_of(steps);
  if (!names) return base::err(escaped(root, shown));
  // Each folder on the way, held until the check at the end.
  std::vector<Descriptor> folders;
  const auto at = [&] { return folders.empty() ? root.fd() : folders.back().get(); };
  for (std::size_t i = 0; i + 1 < names->size(); ++i) {
    const int fd = open_name(at(), (*names)[i], O_PATH | O_DIRECTORY, 0, make_folders);
    if (fd < 0) return base::err(FileError::from_errno(errno, shown));
    folders.emplace_back(fd);
  }
  const bool last_is_folder = (flags & O_DIRECTORY) != 0;
  Descriptor file(names->empty() ? ::openat(root.fd(), ".", flags | O_CLOEXEC, mode)
                                 : open_name(at(), names->back(), flags, mode, make_folders && last_is_folder));
  if (!file.valid()) return base::err(FileError::from_errno(errno, shown));

  // A folder on the way moved elsewhere after it was opened would have led
  // the file out: each name must still hold what was opened through it.
  struct stat held {};
  struct stat named {};
  for (std::size_t i = 0; i < names->size(); ++i) {
    const int parent = i == 0 ? root.fd() : folders[i - 1].get();
    const int child = i < folders.size() ? folders[i].get() : file.get();
    if (::fstat(child, &held) != 0 || ::fstatat(parent, (*names)[i].c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !same_file(held, named)) {
      return base::err(escaped(root, shown));
    }
  }
  return file;
}

base::Result<Descriptor, FileError> open_path(const fs::path& path, int flags, mode_t mode, const FileRoot* given) {
  if (const std::optional<FileRoot> root = in_force(given)) {
    VL_TRY(const fs::path steps, steps_below(*root, path));
    return open(*root, steps, flags | O_NOFOLLOW, mode, path);
  }
  Descriptor fd(::open(path.c_str(), flags | O_CLOEXEC, mode));
  if (!fd.valid()) return base::err(FileError::from_errno(errno, path));
  return fd;
}

base::Result<Descriptor, FileError> folder(const FileRoot& root, const fs::path& steps, bool make,
                                           const fs::path& shown) {
  auto opened = open(root, steps, O_RDONLY | O_DIRECTORY, 0, shown);
  if (opened.ok() || !make || opened.error().code != std::errc::no_such_file_or_directory) return opened;
  return walk(root, steps, O_RDONLY | O_DIRECTORY, 0, true, shown);
}

}  // namespace vl::platform::beneath
