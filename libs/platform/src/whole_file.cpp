#include "platform/whole_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "beneath.hpp"
#include "mapped_file.hpp"
#include "platform/descriptor.hpp"

namespace vl::platform {
namespace {

namespace fs = std::filesystem;

std::string system_error_text(int code) { return std::strerror(code); }

base::Result<Descriptor, std::string> open_with_text(const fs::path& path, int flags, mode_t mode,
                                                     const FileRoot* root) {
  auto opened = beneath::open_path(path, flags, mode, root);
  if (!opened.ok()) return base::err(opened.error().reason());
  return std::move(opened).value();
}

}  // namespace

base::Result<SharedBytes, std::string> read_whole_file(const fs::path& path, const ReadOptions& options) {
  // Without waiting for a writer to come: a pipe is refused, not read.
  const int waiting = options.regular_only ? O_NONBLOCK | O_NOCTTY : 0;
  VL_TRY(const Descriptor file, open_with_text(path, O_RDONLY | waiting, 0, options.root));
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return base::err(system_error_text(errno));
  const bool regular = S_ISREG(info.st_mode);
  if (options.regular_only && !regular) return base::err(std::string("not a regular file"));
  if (options.identity) *options.identity = FileIdentity::of(info);
  if (regular && static_cast<std::uint64_t>(info.st_size) >= kSmallestMappedFile) {
    if (auto mapped = map_file(file.get(), static_cast<std::size_t>(info.st_size))) return std::move(*mapped);
  }
  base::ByteVec bytes;
  // Pipes, devices, small files, empty ones (whose size may be only a
  // hint, as for those of /proc) and files the system cannot map are read
  // to their end.
  // A regular file is read into a buffer of its size first, then read on
  // in chunks: a file may grow or shrink while it is read.
  if (regular) bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t used = 0;
  // Where the buffer is full, reads go here first: the read that finds the
  // end must not grow (and copy) a buffer of exactly the file's size.
  std::array<std::uint8_t, std::size_t{1} << 16> chunk;
  for (;;) {
    const bool full = used == bytes.size();
    const ssize_t n = full ? read(file.get(), chunk.data(), chunk.size())
                           : read(file.get(), bytes.data() + used, bytes.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return base::err(system_error_text(errno));
    if (n == 0) break;
    if (full) bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
    used += static_cast<std::size_t>(n);
  }
  bytes.resize(used);
  return std::make_shared<const base::ReadOnlyBytes>(std::move(bytes));
}

base::Status<std::string> write_whole_file(const fs::path& path, base::ByteSpan bytes) {
  VL_TRY(Descriptor file, open_with_text(path, O_WRONLY | O_CREAT | O_TRUNC, 0666, nullptr));
  while (!bytes.empty()) {
    const ssize_t n = write(file.get(), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return base::err(system_error_text(errno));
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  if (const int error = file.close_now(); error != 0) return base::err(system_error_text(error));
  return base::Unit{};
}

base::Status<FileError> make_folders(const fs::path& folder, const FileRoot* given) {
  if (const std::optional<FileRoot> root = beneath::in_force(given)) {
    VL_TRY(const fs::path steps, beneath::steps_below(*root, folder));
    VL_CHECK(beneath::folder(*root, steps, true, folder));
    return base::ok_status<FileError>();
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return base::err(FileError::from_errno(ec.value(), folder));
  return base::ok_status<FileError>();
}

base::Status<FileError> remove_entry(const fs::path& path, const FileRoot* given) {
  if (const std::optional<FileRoot> root = beneath::in_force(given)) {
    const fs::path folder_path = path.has_parent_path() ? path.parent_path() : fs::path(".");
    VL_TRY(const fs::path steps, beneath::steps_below(*root, folder_path));
    VL_TRY(const Descriptor folder, beneath::folder(*root, steps, false, folder_path));
    const std::string name = path.filename().string();
    if (::unlinkat(folder.get(), name.c_str(), 0) == 0 || errno == ENOENT) return base::ok_status<FileError>();
    if (errno == EISDIR && ::unlinkat(folder.get(), name.c_str(), AT_REMOVEDIR) == 0) {
      return base::ok_status<FileError>();
    }
    return base::err(FileError::from_errno(errno, path));
  }
  std::error_code ec;
  fs::remove(path, ec);
  if (ec) return base::err(FileError::from_errno(ec.value(), path));
  return base::ok_status<FileError>();
}

}  // namespace vl::platform
