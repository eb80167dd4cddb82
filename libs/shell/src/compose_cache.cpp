// libX11 parses the locale's table of compose sequences (dead keys and the
// like, a 500 KB text file: about 5 ms) whenever an input method opens,
// which GLFW does as it starts, unless a cache folder holds the parsed
// table. It takes one that XCOMPOSECACHE names, that the user owns and
// only the user can write; it keeps none for root.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "shell/window.hpp"

namespace vl::shell {

std::optional<std::filesystem::path> compose_cache_folder(const std::optional<std::filesystem::path>& caches) {
  if (const char* chosen = std::getenv("XCOMPOSECACHE"); chosen && *chosen) return std::nullopt;
  if (!caches) return std::nullopt;
  return *caches / "compose";
}

void keep_compose_cache(const std::optional<std::filesystem::path>& caches) {
  const std::optional<std::filesystem::path> folder = compose_cache_folder(caches);
  if (!folder) return;
  std::error_code ec;
  std::filesystem::create_directories(folder->parent_path(), ec);
  // Made for the user alone whatever the umask: libX11 refuses a folder
  // others can write.
  if (::mkdir(folder->c_str(), 0700) != 0 && errno != EEXIST) return;
  ::setenv("XCOMPOSECACHE", folder->c_str(), 1);
}

}  // namespace vl::shell
