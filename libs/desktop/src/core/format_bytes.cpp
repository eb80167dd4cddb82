/*
 * Words a byte count in steps of 1024 with one decimal: 1536 gives "1.5 KB". MB is the largest
 * unit, so 3 GiB reads "3072.0 MB".
 */
#include "desktop/format_bytes.hpp"

#include <cstdio>

namespace vl::desktop {

std::string format_bytes(std::uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " bytes";
  char buffer[32];
  if (bytes < 1024 * 1024) {
    std::snprintf(buffer, sizeof(buffer), "%.1f KB", static_cast<double>(bytes) / 1024);
  } else {
    std::snprintf(buffer, sizeof(buffer), "%.1f MB", static_cast<double>(bytes) / (1024 * 1024));
  }
  return buffer;
}

}  // namespace vl::desktop
