// Reading a document file from disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "desktop/limits.hpp"
#include "desktop/open_file.hpp"
#include "platform/file_root.hpp"

namespace vl::desktop {
namespace {

std::optional<std::string> problem_of(const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return std::string("not a regular file");
  if (static_cast<std::uint64_t>(info.st_size) > kMaxDocumentFileBytes) {
    return "the file is larger than " + std::to_string(kMaxDocumentFileBytes >> 20) + " MiB";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> document_file_problem(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return problem_of(info);
}

base::Result<engine::FileBytes, std::string> read_document_file(const std::string& path) {
  auto read = read_stamped_document_file(path);
  if (!read.ok()) return base::err(std::move(read).error());
  return std::move(read).value().bytes;
}

base::Result<StampedBytes, std::string> read_stamped_document_file(const std::string& path) {
  // Opened without blocking, so a FIFO with no writer cannot hold the UI
  // thread, and checked on the open descriptor, so the file cannot be
  // swapped between the check and the read.
  auto opened = platform::open_file(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (!opened.ok()) return base::err(opened.error().reason());
  const int fd = opened.value().get();
  struct stat info {};
  if (::fstat(fd, &info) != 0) return base::err(std::string(std::strerror(errno)));
  if (std::optional<std::string> problem = problem_of(info)) return base::err(std::move(*problem));
  base::ByteVec bytes(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return base::err(std::string(std::strerror(errno)));
    if (got == 0) break;  // the file shrank while read
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  const DiskStamp stamp = disk_stamp(info, bytes);
  return StampedBytes{std::make_shared<const base::ReadOnlyBytes>(std::move(bytes)), stamp};
}

}  // namespace vl::desktop
