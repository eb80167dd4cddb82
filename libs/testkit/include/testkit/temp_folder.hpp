// A fresh folder under the system's temporary folder for the files one test
// makes, removed with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/bytes.hpp"

namespace vl::testkit {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of a file in the folder, as text.
  std::string file(std::string_view name) const;
  // Writes the bytes as that file (replacing it) and returns its path.
  std::string write(std::string_view name, base::ByteSpan bytes) const;
  std::string write(std::string_view name, std::string_view text) const { return write(name, base::as_bytes(text)); }

 private:
  std::filesystem::path path_;
};

}  // namespace vl::testkit
