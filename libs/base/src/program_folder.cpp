/*
 * Finds the running executable's folder through the /proc/self/exe link, or gives nullopt where
 * the link can't be read.
 */
#include "base/program_folder.hpp"

#include <system_error>

namespace vl::base {

std::optional<std::filesystem::path> program_folder() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || !program.has_parent_path()) return std::nullopt;
  return program.parent_path();
}

}  // namespace vl::base
