#include "platform/file_root.hpp"

#include <cerrno>
#include <deque>
#include <mutex>

namespace vl::platform {
namespace {

namespace fs = std::filesystem;

// The system's own bound on links followed in one path.
constexpr int kMaxLinks = 40;

std::mutex root_mutex;
std::optional<fs::path> root;

bool inside(const fs::path& path, const fs::path& folder) {
  auto part = path.begin();
  for (const fs::path& step : folder) {
    if (part == path.end() || *part != step) return false;
    ++part;
  }
  return true;
}

}  // namespace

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
      done = done.parent_path();
      continue;
    }
    const fs::path next = done / step;
    if (!fs::is_symlink(fs::symlink_status(next, ec))) {
      done = next;
      continue;
    }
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

base::Status<std::string> set_file_root(const std::optional<fs::path>& folder) {
  std::optional<fs::path> resolved;
  if (folder) {
    auto found = resolved_path(*folder);
    if (!found.ok()) return base::err(std::move(found).error().message);
    std::error_code ec;
    if (!fs::is_directory(found.value(), ec)) return base::err("not a folder: " + folder->string());
    resolved = std::move(found).value();
  }
  const std::lock_guard lock(root_mutex);
  root = std::move(resolved);
  return base::ok_status<std::string>();
}

std::optional<fs::path> file_root() {
  const std::lock_guard lock(root_mutex);
  return root;
}

base::Status<FileError> check_file_access(const fs::path& path) {
  const std::optional<fs::path> folder = file_root();
  if (!folder) return base::ok_status<FileError>();
  VL_TRY(const fs::path resolved, resolved_path(path));
  if (inside(resolved, *folder)) return base::ok_status<FileError>();
  return base::err(FileError{std::make_error_code(std::errc::operation_not_permitted), path,
                             "outside " + folder->string() + ", the folder files are kept in: " + path.string()});
}

}  // namespace vl::platform
