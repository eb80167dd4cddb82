// Replacing a file through a temporary copy: the POSIX sequence of exclusive
// creation, permission bits, fsync, rename and a sync of the folder (each
// piece written is sent on to the disk at once). Every step after the
// target's folder is found works on that folder's descriptor, so a name
// swapped for a link meanwhile cannot send the write elsewhere.
#include <fcntl.h>
#include <sys/file.h>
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
#include "beneath.hpp"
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

// Where a write lands: the target's folder, open, and the target's name in
// it.
struct Place {
  Descriptor folder;
  fs::path folder_path;  // for messages
  fs::path target;       // the file written, its links followed
  std::string name;      // the target's name in the folder
};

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

// Beneath a root, the target's links are followed as far as they stay
// inside it, and its folder is reached from the root without following any
// link; elsewhere the folder is opened as the path names it.
base::Result<Place, FileError> place_of(const fs::path& link_or_target, const std::optional<FileRoot>& root) {
  if (root) {
    VL_TRY(const fs::path steps, beneath::steps_below(*root, link_or_target));
    if (steps.empty()) return base::err(FileError::from_errno(EISDIR, link_or_target));
    const fs::path folder_path = root->path() / steps.parent_path();
    VL_TRY(Descriptor folder, beneath::folder(*root, steps.parent_path(), false, folder_path));
    return Place{std::move(folder), folder_path, root->path() / steps, steps.filename().string()};
  }
  VL_TRY(const fs::path target, final_target(link_or_target));
  const fs::path folder_path = target.has_parent_path() ? target.parent_path() : fs::path(".");
  Descriptor folder(::open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return base::err(FileError::from_errno(errno, folder_path));
  return Place{std::move(folder), folder_path, target, target.filename().string()};
}

// Where a new file of that name goes: its folder is found as place_of
// finds one, the name itself taken as it is (whatever has it is refused).
base::Result<Place, FileError> place_new(const fs::path& target, const std::optional<FileRoot>& root) {
  const fs::path folder_path = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string name = target.filename().string();
  if (root) {
    VL_TRY(const fs::path steps, beneath::steps_below(*root, folder_path));
    VL_TRY(Descriptor folder, beneath::folder(*root, steps, false, folder_path));
    return Place{std::move(folder), root->path() / steps, root->path() / steps / name, name};
  }
  Descriptor folder(::open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return base::err(FileError::from_errno(errno, folder_path));
  return Place{std::move(folder), folder_path, target, name};
}

// The name the temporary file is made from.
std::string stem_source(const Place& place) {
  if (place.name.empty() || !base::utf8::is_valid(place.name)) return "save";
  return place.name;
}

// A new temporary file beside the target, made once the folder is cleared
// of what writers that are gone left there.
base::Result<TempFile, FileError> make_temp(const Place& place, NameForm form) {
  remove_stale_temp_files(place.folder.get());
  VL_TRY(const auto numbers, random_name_numbers());
  return create_temp_file(place.folder.get(), place.folder_path, stem_source(place), form, numbers);
}

// The temporary file's failures name the target: the temporary file is
// gone once the call returns, and the target is the file that was asked for.
base::Status<FileError> sync_and_close(TempFile& file, const fs::path& target, FileIdentity* written) {
  if (::fsync(file.fd()) != 0) return base::err(FileError::from_errno(errno, target));
  struct stat info {};
  if (written && ::fstat(file.fd(), &info) == 0) *written = FileIdentity::of(info);
  if (auto closed = file.close(); !closed.ok())
    return base::err(FileError::from_errno(closed.error().code.value(), target));
  return base::ok_status<FileError>();
}

// The file now under the target's name, locked for the compare and the
// rename; refused unless it is still the file that was read, unchanged.
base::Result<Descriptor, FileError> hold_unchanged(const Place& place, const fs::path& shown,
                                                   const FileIdentity& expected) {
  const FileError changed{std::make_error_code(std::errc::device_or_resource_busy), shown,
                          shown.string() + " changed while it was being saved; nothing was written"};
  Descriptor held(
      ::openat(place.folder.get(), place.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!held.valid()) return base::err(changed);
  while (::flock(held.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return base::err(FileError::from_errno(errno, shown));
  }
  struct stat locked {};
  struct stat named {};
  if (::fstat(held.get(), &locked) != 0 ||
      ::fstatat(place.folder.get(), place.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      FileIdentity::of(locked) != expected || !FileIdentity::of(named).same_file(expected)) {
    return base::err(changed);
  }
  return held;
}

// Everything after the file is filled; the caller deletes it on failure.
base::Status<FileError> keep_and_rename(TempFile& file, const Place& place, const fs::path& shown, Access access,
                                        const WriteChecks& checks) {
  struct stat info {};
  const bool replaces_file =
      ::fstatat(place.folder.get(), place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
  const mode_t mode = access == Access::OwnerOnly ? mode_t{0600}
                      : replaces_file             ? (info.st_mode & 07777)
                                                  : new_file_mode();
  if (::fchmod(file.fd(), mode) != 0) return base::err(FileError::from_errno(errno, place.target));
  VL_CHECK(sync_and_close(file, place.target, checks.written));
  // Held until the rename is done: a second writer of the same file waits
  // here, then finds it changed.
  Descriptor lock;
  if (checks.replaces) {
    VL_TRY(lock, hold_unchanged(place, shown, *checks.replaces));
  }
  const std::string temp_name = file.path().filename().string();
  if (::renameat(place.folder.get(), temp_name.c_str(), place.folder.get(), place.name.c_str()) != 0) {
    return base::err(FileError::from_errno(errno, place.target));
  }
  return base::ok_status<FileError>();
}

// Gives the filled file the target's name unless something has it. A file
// system without the no-replace rename gets a hard link instead, which
// refuses an existing name as well.
base::Status<FileError> keep_as_new(TempFile& file, const Place& place) {
  if (::fchmod(file.fd(), new_file_mode()) != 0) return base::err(FileError::from_errno(errno, place.target));
  VL_CHECK(sync_and_close(file, place.target, nullptr));
  const int folder = place.folder.get();
  const std::string temp_name = file.path().filename().string();
  if (::renameat2(folder, temp_name.c_str(), folder, place.name.c_str(), RENAME_NOREPLACE) == 0) {
    return base::ok_status<FileError>();
  }
  if (errno != EINVAL && errno != ENOSYS) return base::err(FileError::from_errno(errno, place.target));
  if (::linkat(folder, temp_name.c_str(), folder, place.name.c_str(), 0) != 0) {
    return base::err(FileError::from_errno(errno, place.target));
  }
  ::unlinkat(folder, temp_name.c_str(), 0);
  return base::ok_status<FileError>();
}

// The rename is done and the new content is in place; a folder that cannot
// be synced only weakens the crash guarantee, so it is logged, not failed.
void sync_folder(const Place& place) {
  if (::fsync(place.folder.get()) != 0) {
    VL_LOG(Warn, "vellarin::platform", "could not sync folder " << place.folder_path.string() << ": errno " << errno);
  }
}

void remove_temp(TempFile& file, const Place& place) {
  (void)file.close();
  ::unlinkat(place.folder.get(), file.path().filename().c_str(), 0);
}

// A device, pipe or socket has no content to swap: it is written through
// as it is (renaming over /dev/null or /dev/stdout's target would replace the
// device itself).
bool is_special_file(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  return S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode);
}

// Beneath a root only a regular file (or nothing yet) is replaced: a pipe
// there could hold the write forever, and a link that appeared since the
// target was found is not followed.
base::Status<FileError> check_confined_target(const Place& place, const fs::path& shown) {
  struct stat info {};
  if (::fstatat(place.folder.get(), place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return base::ok_status<FileError>();
  }
  if (S_ISLNK(info.st_mode)) return base::err(FileError::from_errno(ELOOP, shown));
  if (S_ISDIR(info.st_mode) || S_ISREG(info.st_mode)) return base::ok_status<FileError>();
  return base::err(
      FileError{std::make_error_code(std::errc::invalid_argument), shown, "not a regular file: " + shown.string()});
}

// Opened at the first write, as a temporary file is made, so that a fill
// that fails first never opens a pipe.
base::Status<FileError> write_through(const fs::path& path, const FileFiller& fill) {
  Descriptor fd;
  const PieceWriter write = [&](base::ByteSpan bytes) -> base::Status<FileError> {
    if (!fd.valid() && !(fd = Descriptor(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC))).valid()) {
      return base::err(FileError::from_errno(errno, path));
    }
    return write_all(fd.get(), std::span(&bytes, 1), path);
  };
  auto written = fill(write);
  if (written.ok() && !fd.valid()) written = write({});
  if (const int error = fd.close_now(); error != 0 && written.ok())
    return base::err(FileError::from_errno(error, path));
  return written;
}

}  // namespace

base::Status<FileError> replace_file(const fs::path& link_or_target, base::ByteSpan bytes, NameForm form, Access access,
                                     const WriteChecks& checks) {
  return replace_file(link_or_target, std::span<const base::ByteSpan>(&bytes, 1), form, access, checks);
}

base::Status<FileError> replace_file(const fs::path& link_or_target, std::span<const base::ByteSpan> parts,
                                     NameForm form, Access access, const WriteChecks& checks) {
  return replace_file_filled(
      link_or_target,
      [&](const PieceWriter& write) -> base::Status<FileError> {
        for (const base::ByteSpan bytes : parts) VL_CHECK(write(bytes));
        return base::ok_status<FileError>();
      },
      form, access, checks);
}

base::Status<FileError> replace_file_filled(const fs::path& link_or_target, const FileFiller& fill, NameForm form,
                                            Access access, const WriteChecks& checks) {
  const std::optional<FileRoot> root = beneath::in_force(checks.root);
  if (root) {
    VL_CHECK(beneath::steps_below(*root, link_or_target));
  } else if (is_special_file(link_or_target)) {
    return write_through(link_or_target, fill);
  }

  std::optional<Place> place;
  std::optional<TempFile> file;
  off_t written = 0;
  const PieceWriter write = [&](base::ByteSpan bytes) -> base::Status<FileError> {
    if (!file) {
      VL_TRY(Place found, place_of(link_or_target, root));
      place.emplace(std::move(found));
      if (root) VL_CHECK(check_confined_target(*place, link_or_target));
      VL_TRY(TempFile made, make_temp(*place, form));
      file.emplace(std::move(made));
    }
    VL_CHECK(write_all(file->fd(), std::span(&bytes, 1), place->target));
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
  if (done.ok()) done = keep_and_rename(*file, *place, link_or_target, access, checks);
  if (!done.ok()) {
    if (file) remove_temp(*file, *place);
    return done;
  }
  sync_folder(*place);
  return base::ok_status<FileError>();
}

base::Status<FileError> create_file(const fs::path& target, base::ByteSpan bytes, NameForm form, const FileRoot* root) {
  VL_TRY(const Place place, place_new(target, beneath::in_force(root)));
  VL_TRY(TempFile file, make_temp(place, form));
  auto done = write_all(file.fd(), std::span(&bytes, 1), place.target);
  if (done.ok()) done = keep_as_new(file, place);
  if (!done.ok()) {
    remove_temp(file, place);
    return done;
  }
  sync_folder(place);
  return base::ok_status<FileError>();
}

}  // namespace vl::platform::staging
