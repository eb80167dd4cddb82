// Runs the built vellarin-cli as users do, without a shell, and keeps the
// files a test makes in a folder of its own.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/process_result.hpp"

namespace vl::cli::test {

inline testkit::ProcessResult run_cli(std::vector<std::string> args, unsigned seconds = 120) {
  args.insert(args.begin(), VL_CLI_PROGRAM);
  return testkit::run_tool(args, {.seconds = seconds});
}

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vl-cli-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(std::string_view name) const { return (path_ / name).string(); }

  // Writes the bytes as a file of the folder and returns its path.
  std::string write(std::string_view name, base::ByteSpan bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file(name);
  }
  std::string write(std::string_view name, std::string_view text) const { return write(name, base::as_bytes(text)); }

 private:
  std::filesystem::path path_;
};

}  // namespace vl::cli::test
