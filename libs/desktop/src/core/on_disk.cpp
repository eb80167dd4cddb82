#include "desktop/core/on_disk.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string_view>
#include <system_error>
#include <vector>

#include "desktop/doc_view.hpp"
#include "platform/descriptor.hpp"
#include "platform/file_root.hpp"

namespace vl::desktop {
namespace {

constexpr std::size_t kPiece = std::size_t{1} << 20;

std::uint64_t piece_hash(base::ByteSpan piece) { return std::hash<std::string_view>{}(base::as_chars(piece)); }

// Each piece's hash taken into what came before, in order.
std::uint64_t combined(std::uint64_t so_far, std::uint64_t piece) {
  return so_far ^ (piece + 0x9e3779b97f4a7c15ULL + (so_far << 6) + (so_far >> 2));
}

// Without blocking, so a FIFO put in the file's place cannot hold the window.
base::Result<platform::Descriptor, platform::FileError> open_to_look(const std::filesystem::path& path) {
  return platform::open_file(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
}

// The hash of what the descriptor reads to its end, as content_hash
// makes it of the same bytes; none when a read fails.
std::optional<std::uint64_t> hash_of(int fd, std::uint64_t size) {
  std::vector<std::uint8_t> piece(kPiece);
  std::uint64_t hash = size;
  while (true) {
    std::size_t filled = 0;
    while (filled < piece.size()) {
      const ssize_t got = ::read(fd, piece.data() + filled, piece.size() - filled);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return std::nullopt;
      if (got == 0) break;
      filled += static_cast<std::size_t>(got);
    }
    if (filled == 0) return hash;
    hash = combined(hash, piece_hash(base::ByteSpan(piece.data(), filled)));
    if (filled < piece.size()) return hash;
  }
}

}  // namespace

std::uint64_t content_hash(base::ByteSpan bytes) {
  // The size first: it is what hash_of knows before it reads.
  std::uint64_t hash = bytes.size();
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    hash = combined(hash, piece_hash(bytes.subspan(at, std::min(kPiece, bytes.size() - at))));
  }
  return hash;
}

DiskStamp disk_stamp(const struct stat& info, base::ByteSpan bytes) {
  return DiskStamp{platform::FileIdentity::of(info), content_hash(bytes)};
}

std::optional<DiskStamp> file_stamp(const std::filesystem::path& path) {
  const auto file = open_to_look(path);
  struct stat info {};
  if (!file.ok() || ::fstat(file.value().get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  const std::optional<std::uint64_t> hash = hash_of(file.value().get(), static_cast<std::uint64_t>(info.st_size));
  if (!hash) return std::nullopt;
  return DiskStamp{platform::FileIdentity::of(info), *hash};
}

DiskState disk_state(const std::filesystem::path& path, const DiskStamp& stamp, bool read_content) {
  if (!platform::check_file_access(path).ok()) return DiskState::Gone;
  const auto file = open_to_look(path);
  if (!file.ok()) {
    const int error = file.error().code.value();
    return error == ENOENT || error == ENOTDIR ? DiskState::Gone : DiskState::Changed;
  }
  struct stat info {};
  if (::fstat(file.value().get(), &info) != 0 || !S_ISREG(info.st_mode)) return DiskState::Changed;
  // A copy put in its place (a new inode) with the same time and bytes
  // loses nothing when written over: the size, the time and the content
  // tell, not which file holds them.
  const platform::FileIdentity now = platform::FileIdentity::of(info);
  if (now.size != stamp.identity.size || now.modified_seconds != stamp.identity.modified_seconds ||
      now.modified_nanoseconds != stamp.identity.modified_nanoseconds) {
    return DiskState::Changed;
  }
  if (!read_content) return DiskState::Unchanged;
  const std::optional<std::uint64_t> hash =
      hash_of(file.value().get(), static_cast<std::uint64_t>(stamp.identity.size));
  return hash == stamp.content ? DiskState::Unchanged : DiskState::Changed;
}

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct stat first {
  }, second{};
  const bool has_a = ::stat(a.c_str(), &first) == 0;
  const bool has_b = ::stat(b.c_str(), &second) == 0;
  if (has_a && has_b) return platform::FileIdentity::of(first).same_file(platform::FileIdentity::of(second));
  // A file is never the same as a name that leads to none: spelt alike,
  // "link/../a.pdf" may still lead elsewhere than "a.pdf".
  if (has_a || has_b) return false;
  std::error_code error;
  const std::filesystem::path absolute_a = std::filesystem::absolute(a, error).lexically_normal();
  if (error) return a == b;
  const std::filesystem::path absolute_b = std::filesystem::absolute(b, error).lexically_normal();
  return !error && absolute_a == absolute_b;
}

void look_at_file(FileOnDisk& on_disk, const std::filesystem::path& path) {
  on_disk.changed = on_disk.stamp && disk_state(path, *on_disk.stamp, false) == DiskState::Changed;
}

FileOnDisk& on_disk_of(DocView& view) { return view.held.of<FileOnDisk>(); }
const FileOnDisk& on_disk_of(const DocView& view) { return view.held.of<FileOnDisk>(); }

}  // namespace vl::desktop
