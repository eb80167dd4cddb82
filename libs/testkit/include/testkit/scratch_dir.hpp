// A folder of its own for a test's files, removed with everything in it.
#pragma once

#include <filesystem>
#include <string_view>

#include "base/bytes.hpp"

namespace vl::testkit {

class ScratchDir {
 public:
  // Under the system's temporary folder; the path is empty when it could
  // not be made.
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Writes the bytes as the whole file; false when it cannot be written.
bool write_file(const std::filesystem::path& path, base::ByteSpan bytes);

}  // namespace vl::testkit
