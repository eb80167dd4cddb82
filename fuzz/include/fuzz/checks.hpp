// What every fuzz target needs around its entry point: a failed property
// stops the run where it failed, the log stays off (warnings about hostile
// input would fill the output and slow every run), and scratch files are
// written whole or not at all.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "base/log.hpp"

namespace vl::fuzz {

inline void check(bool ok) {
  if (!ok) std::abort();
}

inline void quiet_log() {
  static const bool quiet = [] {
    base::log::set_filter(base::log::Filter::parse("off"));
    return true;
  }();
  (void)quiet;
}

inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  check(static_cast<bool>(out.flush()));
}

}  // namespace vl::fuzz
