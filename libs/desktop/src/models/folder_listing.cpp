#include "desktop/models/folder_listing.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "base/ascii.hpp"
#include "platform/file_root.hpp"

namespace vl::desktop::folders_ui {
namespace {

// Closes the folder however the scan ends.
struct OpenFolder {
  DIR* dir = nullptr;
  ~OpenFolder() {
    if (dir) ::closedir(dir);
  }
};

std::string_view extension_of(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

}  // namespace

bool is_pdf_name(std::string_view extension) { return base::equals_ignoring_ascii_case(extension, "pdf"); }

bool newest_first(const PdfEntry& a, const PdfEntry& b) {
  if (a.modified != b.modified) {
    if (!a.modified || !b.modified) return a.modified.has_value();
    return *a.modified > *b.modified;
  }
  return a.name < b.name;
}

FolderListing scan_folder(const std::string& folder) {
  FolderListing listing{.folder = folder};
  // O_NOFOLLOW and O_DIRECTORY refuse a link, a pipe or a device before
  // anything is opened; a pipe opened for reading would wait for a writer.
  auto opened = platform::open_file(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK);
  const int fd = opened.ok() ? opened.value().release() : -1;
  if (fd < 0) {
    listing.unavailable = true;
    return listing;
  }
  OpenFolder open{::fdopendir(fd)};
  if (!open.dir) {
    ::close(fd);
    listing.unavailable = true;
    return listing;
  }
  const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
  std::size_t read = 0;
  while (read < kMaxEntriesRead) {
    const dirent* entry = ::readdir(open.dir);
    if (!entry) break;
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    ++read;
    if (name.starts_with('.') || !is_pdf_name(extension_of(name))) continue;
    // Only what the entry itself is: known not to be a file saves the look.
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    struct stat info {};
    if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
    listing.files.push_back({std::string(name), prefix + std::string(name), static_cast<std::uint64_t>(info.st_size),
                             static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec});
  }
  listing.total = listing.files.size();
  const std::size_t kept = std::min(listing.files.size(), kMaxPdfsKept);
  std::partial_sort(listing.files.begin(), listing.files.begin() + static_cast<std::ptrdiff_t>(kept),
                    listing.files.end(), newest_first);
  listing.files.resize(kept);
  return listing;
}

}  // namespace vl::desktop::folders_ui
