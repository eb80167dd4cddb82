// A home folder of the desktop fuzz targets' own, in a folder under /tmp
// made once and removed when the program ends: the headless app they
// drive reads and writes its settings, recovery copies and recent files
// there, never in the user's home. A target may keep files beside the
// home, reached from it as "../name".
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

namespace vl::desktop::fuzz {

class ScratchHome {
 public:
  ScratchHome() {
    char folder[] = "/tmp/vl_desktop_fuzz_XXXXXX";
    if (::mkdtemp(folder) == nullptr) std::abort();
    scratch_ = folder;
    path_ = scratch_ / "home";
    std::error_code failed;
    if (!std::filesystem::create_directory(path_, failed)) std::abort();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
      ::setenv(name, path_.c_str(), 1);
    }
    ::unsetenv("LOCALAPPDATA");
  }
  ScratchHome(const ScratchHome&) = delete;
  ScratchHome& operator=(const ScratchHome&) = delete;
  ~ScratchHome() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }
  // The folder the home lies in.
  const std::filesystem::path& scratch() const { return scratch_; }

 private:
  std::filesystem::path scratch_;
  std::filesystem::path path_;
};

}  // namespace vl::desktop::fuzz
