#include "platform/whole_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
  const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return base::err(system_error_text(errno));
  struct stat info {};
  auto bytes = std::make_shared<base::ByteVec>();
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  // The size is only a hint: a file may grow or shrink while it is read,
  // and pipes and devices have none. One chunk more lets the final read,
  // which finds the end, run without moving the bytes.
  if (fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode)) {
    bytes->reserve(static_cast<std::size_t>(info.st_size) + kChunk);
  }
  for (;;) {
    const std::size_t used = bytes->size();
    bytes->resize(used + kChunk);
    const ssize_t n = read(file.get(), bytes->data() + used, kChunk);
    if (n < 0 && errno == EINTR) {
      bytes->resize(used);
      continue;
    }
    if (n < 0) return base::err(system_error_text(errno));
    bytes->resize(used + static_cast<std::size_t>(n));
    if (n == 0) break;
  }
  return SharedBytes(std::move(bytes));
}

base::Status<std::string> write_whole_file(const std::filesystem::path& path, base::ByteSpan bytes) {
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
