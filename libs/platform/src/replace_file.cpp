// Replacing a file through a temporary copy: the POSIX sequence of exclusive
// creation, permission bits, fsync, rename and a sync of the folder (each
// piece written is sent on to the disk at once).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <system_error>

#include "base/log.hpp"
#include "base/utf8.hpp"
#include "platform/file_root.hpp"
#include "platform/staging.hpp"

namespace vl::platform::staging {
namespace {

namespace fs = std::filesystem;

// The permission bits a new file gets from this process: 0666 less the
// umask, read from /proc because umask() can only be read by changing it
// (which would race with other threads creating files).
mode_t new_file_mode() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return 0666 & ~static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  }
  return 0644;
}

base::Status<FileError> write_all(int fd, std::span<const base::ByteSpan> parts, const fs::path& path) {
  for (base::ByteSpan bytes : parts) {
    while (!bytes.empty()) {
      const ssize_t written = ::write(fd, bytes.data(), bytes.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        return base::err(FileError::from_errno(errno, path));
      }
      bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
  }
  return base::ok_status<FileError>();
}

// The temporary file's failures name the target: the temporary file is
// gone once the call returns, and the target is the file that was asked for.
base::Status<FileError> sync_and_close(TempFile& file, const fs::path& target) {
  if (::fsync(file.fd()) != 0) return base::err(FileError::from_errno(errno, target));
  if (auto closed = file.close(); !closed.ok())
    return base::err(FileError::from_errno(closed.error().code.value(), target));
  return base::ok_status<FileError>();
}

// Everything after the file is filled; the caller deletes it on failure.
base::Status<FileError> keep_and_rename(TempFile& file, const fs::path& target, Access access) {
  struct stat info {};
  const mode_t mode = access == Access::OwnerOnly          ? mode_t{0600}
                      : ::stat(target.c_str(), &info) == 0 ? (info.st_mode & 07777)
                                                           : new_file_mode();
  if (::fchmod(file.fd(), mode) != 0) return base::err(FileError::from_errno(errno, target));
  VL_CHECK(sync_and_close(file, target));
  if (::rename(file.path().c_str(), target.c_str()) != 0) return base::err(FileError::from_errno(errno, target));
  return base::ok_status<FileError>();
}

// Gives the filled file the target's name unless something has it. A file
// system without the no-replace rename gets a hard link instead, which
// refuses an existing name as well.
base::Status<FileError> keep_as_new(TempFile& file, const fs::path& target) {
  if (::fchmod(file.fd(), new_file_mode()) != 0) return base::err(FileError::from_errno(errno, target));
  VL_CHECK(sync_and_close(file, target));
  if (::renameat2(AT_FDCWD, file.path().c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    return base::ok_status<FileError>();
  }
  if (errno != EINVAL && errno != ENOSYS) return base::err(FileError::from_errno(errno, target));
  if (::link(file.path().c_str(), target.c_str()) != 0) return base::err(FileError::from_errno(errno, target));
  ::unlink(file.path().c_str());
  return base::ok_status<FileError>();
}

// The rename is done and the new content is in place; a folder that cannot
// be synced only weakens the crash guarantee, so it is logged, not failed.
void sync_folder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    VL_LOG(Warn, "vellarin::platform", "could not sync folder " << folder.string() << ": errno " << errno);
  }
  if (fd >= 0) ::close(fd);
}

// As many links as the system follows in one path before it gives up.
constexpr int kMaxLinks = 40;

// The file a write to `path` lands in: a symbolic link is followed (link
// after link, a relative one from its own folder) so that the rename
// replaces its target and the link stays a link, as a plain write through it
// would. A link to nowhere gives the path it names, which is then created.
base::Result<fs::path, FileError> final_target(fs::path path) {
  for (int links = 0;; ++links) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !fs::is_symlink(status)) return path;
    if (links == kMaxLinks) return base::err(FileError::from_errno(ELOOP, path));
    fs::path next = fs::read_symlink(path, ec);
    if (ec) return base::err(FileError::from_errno(ec.value(), path));
    path = next.is_absolute() ? std::move(next) : path.parent_path() / next;
  }
}

// A device, pipe or socket has no content to swap: it is written through
// as it is (renaming over /dev/null or /dev/stdout's target would replace the
// device itself).
bool is_special_file(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  return S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode);
}

// Opened at the first write, as a temporary file is made, so that a fill
// that fails first never opens a pipe.
base::Status<FileError> write_through(const fs::path& path, const FileFiller& fill) {
  int fd = -1;
  const PieceWriter write = [&](base::ByteSpan bytes) -> base::Status<FileError> {
    if (fd < 0 && (fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC)) < 0) {
      return base::err(FileError::from_errno(errno, path));
    }
    return write_all(fd, std::span(&bytes, 1), path);
  };
  auto written = fill(write);
  if (written.ok() && fd < 0) written = write({});
  if (fd >= 0 && ::close(fd) != 0 && written.ok()) return base::err(FileError::from_errno(errno, path));
  return written;
}

}  // namespace

base::Status<FileError> replace_file(const fs::path& link_or_target, base::ByteSpan bytes, NameForm form,
                                     Access access) {
  return replace_file(link_or_target, std::span<const base::ByteSpan>(&bytes, 1), form, access);
}

base::Status<FileError> replace_file(const fs::path& link_or_target, std::span<const base::ByteSpan> parts,
                                     NameForm form, Access access) {
  return replace_file_filled(
      link_or_target,
      [&](const PieceWriter& write) -> base::Status<FileError> {
        for (const base::ByteSpan bytes : parts) VL_CHECK(write(bytes));
        return base::ok_status<FileError>();
      },
      form, access);
}

base::Status<FileError> replace_file_filled(const fs::path& link_or_target, const FileFiller& fill, NameForm form,
                                            Access access) {
  VL_CHECK(check_file_access(link_or_target));
  if (is_special_file(link_or_target)) return write_through(link_or_target, fill);
  VL_TRY(const fs::path target, final_target(link_or_target));
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::string name = target.filename().string();
  if (name.empty() || !base::utf8::is_valid(name)) name = "save";

  std::optional<TempFile> file;
  off_t written = 0;
  const PieceWriter write = [&](base::ByteSpan bytes) -> base::Status<FileError> {
    if (!file) {
      VL_TRY(const auto numbers, random_name_numbers());
      VL_TRY(TempFile made, create_temp_file(folder, name, form, numbers));
      file.emplace(std::move(made));
    }
    VL_CHECK(write_all(file->fd(), std::span(&bytes, 1), target));
    // The piece starts on its way to the disk while the rest is made, so
    // that the sync before the rename waits for less. Only a hint: a file
    // system that cannot take it is synced in full at the end as ever.
    ::sync_file_range(file->fd(), written, static_cast<off_t>(bytes.size()), SYNC_FILE_RANGE_WRITE);
    written += static_cast<off_t>(bytes.size());
    return base::ok_status<FileError>();
  };
  auto done = fill(write);
  // A fill that wrote nothing still makes its (empty) file.
  if (done.ok() && !file) done = write({});
  if (done.ok()) done = keep_and_rename(*file, target, access);
  if (!done.ok()) {
    if (file) {
      (void)file->close();
      ::unlink(file->path().c_str());
    }
    return done;
  }
  sync_folder(folder);
  return base::ok_status<FileError>();
}

base::Status<FileError> create_file(const fs::path& target, base::ByteSpan bytes, NameForm form) {
  VL_CHECK(check_file_access(target));
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::string name = target.filename().string();
  if (name.empty() || !base::utf8::is_valid(name)) name = "save";
  VL_TRY(const auto numbers, random_name_numbers());
  VL_TRY(TempFile file, create_temp_file(folder, name, form, numbers));
  auto done = write_all(file.fd(), std::span(&bytes, 1), target);
  if (done.ok()) done = keep_as_new(file, target);
  if (!done.ok()) {
    (void)file.close();
    ::unlink(file.path().c_str());
    return done;
  }
  sync_folder(folder);
  return base::ok_status<FileError>();
}

}  // namespace vl::platform::staging
