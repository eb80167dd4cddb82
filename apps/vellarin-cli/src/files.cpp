#include "files.hpp"

namespace vl::cli {

base::Result<FileBytes, std::string> read_input(const std::string& path) {
  auto bytes = platform::read_whole_file(path);
  if (!bytes.ok()) return base::err(path + ": " + bytes.error());
  return std::move(bytes).value();
}

}  // namespace vl::cli
