/*
 * Owns a uniquely named temporary folder, from a constructor that throws when it cannot be made to
 * a destructor that removes it with its contents. file only joins a path, while write also creates
 * or truncates the file there.
 */
#include "testkit/temp_folder.hpp"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

namespace vl::testkit {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vl-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder: " + pattern);
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The overload with an error code reports failure without throwing a filesystem_error out of the
  // destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::file(std::string_view name) const { return (path_ / name).string(); }

std::string TempFolder::write(std::string_view name, base::ByteSpan bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return file(name);
}

}  // namespace vl::testkit
