/*
 * Makes sure a folder exists as a real directory of the current user with mode 0700, or says why
 * not.
 */
#include "desktop/private_folder.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vl::desktop {

base::Status<std::string> ensure_private_folder(const std::filesystem::path& folder) {
  const auto failure = [&folder](const std::string& reason) { return base::err(folder.string() + ": " + reason); };
  std::error_code error;
  if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), error);
  if (error) return failure(error.message());
  // An existing entry is no failure yet; the checks below judge it.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return failure(std::strerror(errno));
  struct stat info {};
  // lstat doesn't follow links, so a link in the folder's place is seen and refused.
  if (::lstat(folder.c_str(), &info) != 0) return failure(std::strerror(errno));
  if (S_ISLNK(info.st_mode)) return failure("a symbolic link");
  if (!S_ISDIR(info.st_mode)) return failure("not a folder");
  if (info.st_uid != ::geteuid()) return failure("belongs to another user");
  // Tightens an existing folder: 0755 becomes 0700.
  if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return failure(std::strerror(errno));
  return base::ok_status<std::string>();
}

}  // namespace vl::desktop
