#include "platform/whole_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "mapped_file.hpp"
#include "platform/file_root.hpp"

namespace vl::platform {
namespace {

// Closes a descriptor on every path out of a read.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now; false when the system reports a failure (a write the
  // system had deferred).
  bool close_now() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

std::string system_error_text(int code) { return std::strerror(code); }

}  // namespace

base::Result<SharedBytes, std::string> read_whole_file(const std::filesystem::path& path) {
  if (auto allowed = check_file_access(path); !allowed.ok()) return base::err(std::move(allowed).error().message);
  const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return base::err(system_error_text(errno));
  struct stat info {};
  const bool regular = fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode);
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

base::Status<std::string> write_whole_file(const std::filesystem::path& path, base::ByteSpan bytes) {
  if (auto allowed = check_file_access(path); !allowed.ok()) return base::err(std::move(allowed).error().message);
  Descriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (file.get() < 0) return base::err(system_error_text(errno));
  while (!bytes.empty()) {
    const ssize_t n = write(file.get(), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return base::err(system_error_text(errno));
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  if (!file.close_now()) return base::err(system_error_text(errno));
  return base::Unit{};
}

}  // namespace vl::platform
