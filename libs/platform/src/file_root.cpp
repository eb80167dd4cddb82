/*
 * Resolves paths to absolute ones without links and decides whether they lie inside the folder
 * that file access is confined to. A FileRoot pairs that folder's resolved path with a descriptor
 * of it. One root serves the whole process, and in_force() prefers a root given by the caller over
 * it. steps_below() resolves a path, compares it with the root and returns the remainder, relative
 * to the root.
 */
#include "platform/file_root.hpp"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>

#include "beneath.hpp"

namespace vl::platform {
namespace {

namespace fs = std::filesystem;

// The system's own bound on links followed in one path.
constexpr int kMaxLinks = 40;

// Guards process_root, and is held just to copy or swap it, not during file system work.
std::mutex root_mutex;
std::optional<FileRoot> process_root;

}  // namespace

base::Result<FileRoot, std::string> FileRoot::open(const fs::path& folder) {
  auto found = resolved_path(folder);
  if (!found.ok()) return base::err(std::move(found).error().message);
  std::error_code ec;
  if (!fs::is_directory(found.value(), ec)) return base::err("not a folder: " + folder.string());
  // The path was resolved a moment ago, so a link found as its last name is new and is refused.
  // O_PATH needs no read permission on the folder and gives a descriptor to start other opens
  // from.
  const int fd = ::open(found.value().c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return base::err(folder.string() + ": " + std::strerror(errno));
  return FileRoot(std::move(found).value(), std::make_shared<const Descriptor>(fd));
}

// done is the part already free of links, rest the names still to walk. With /a/link/../x and link
// pointing to b/c, done grows to /a/b/c, ".." takes it to /a/b, and the result is /a/b/x, where
// dropping names from the text alone would give /a/x.
base::Result<fs::path, FileError> resolved_path(const fs::path& path) {
  std::error_code ec;
  const fs::path absolute = path.is_absolute() ? path : fs::current_path(ec) / path;
  if (ec) return base::err(FileError::from_errno(ec.value(), path));
  const fs::path steps = absolute.relative_path();
  std::deque<fs::path> rest(steps.begin(), steps.end());
  fs::path done = "/";
  int links = 0;
  while (!rest.empty()) {
    const fs::path step = std::move(rest.front());
    rest.pop_front();
    if (step.empty() || step == ".") continue;
    if (step == "..") {
      // The real parent, because done holds no links; at "/" it stays "/".
      done = done.parent_path();
      continue;
    }
    const fs::path next = done / step;
    // A missing name is not a link and is added as it stands, so a file yet to be created resolves
    // too.
    if (!fs::is_symlink(fs::symlink_status(next, ec))) {
      done = next;
      continue;
    }
    // Ends a circle of links: the 41st link followed gives ELOOP.
    if (++links > kMaxLinks) return base::err(FileError::from_errno(ELOOP, path));
    const fs::path target = fs::read_symlink(next, ec);
    if (ec) return base::err(FileError::from_errno(ec.value(), path));
    // The link's own steps come first, from its folder or from the top.
    if (target.is_absolute()) done = "/";
    const fs::path link_steps = target.relative_path();
    rest.insert(rest.begin(), link_steps.begin(), link_steps.end());
  }
  return done;
}

// The new root is opened before the lock is taken, so a failure leaves the earlier one in force.
// No folder lifts the confinement.
base::Status<std::string> set_file_root(const std::optional<fs::path>& folder) {
  std::optional<FileRoot> opened;
  if (folder) {
    auto made = FileRoot::open(*folder);
    if (!made.ok()) return base::err(std::move(made).error());
    opened = std::move(made).value();
  }
  const std::lock_guard lock(root_mutex);
  process_root = std::move(opened);
  return base::ok_status<std::string>();
}

std::optional<fs::path> file_root() {
  const std::lock_guard lock(root_mutex);
  if (!process_root) return std::nullopt;
  return process_root->path();
}

base::Status<FileError> check_file_access(const fs::path& path, const FileRoot* root) {
  const std::optional<FileRoot> folder = beneath::in_force(root);
  if (!folder) return base::ok_status<FileError>();
  VL_CHECK(beneath::steps_below(*folder, path));
  return base::ok_status<FileError>();
}

base::Result<Descriptor, FileError> open_file(const fs::path& path, int flags, const FileRoot* root) {
  return beneath::open_path(path, flags, 0, root);
}

namespace beneath {

// Returned as a copy, so a set_file_root() on another thread does not change the root a caller is
// working with.
std::optional<FileRoot> in_force(const FileRoot* given) {
  if (given) return *given;
  const std::lock_guard lock(root_mutex);
  return process_root;
}

base::Result<fs::path, FileError> steps_below(const FileRoot& root, const fs::path& path) {
  VL_TRY(const fs::path resolved, resolved_path(path));
  auto part = resolved.begin();
  for (const fs::path& step : root.path()) {
    // Compared name by name, not as text: below /data, /database/x fails at the second name, while
    // /data/a/b leaves a/b. A path that ends before the root does is outside as well.
    if (part == resolved.end() || *part != step) {
      return base::err(
          FileError{std::make_error_code(std::errc::operation_not_permitted), path,
                    "outside " + root.path().string() + ", the folder files are kept in: " + path.string()});
    }
    ++part;
  }
  fs::path steps;
  for (; part != resolved.end(); ++part) steps /= *part;
  return steps;
}

}  // namespace beneath
}  // namespace vl::platform
