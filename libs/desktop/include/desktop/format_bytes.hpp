// A byte count as people read it: "1023 bytes", "1.5 KB", "3.0 MB"
// (1 KB = 1024 bytes).
#pragma once

#include <cstdint>
#include <string>

namespace vl::desktop {

std::string format_bytes(std::uint64_t bytes);

}  // namespace vl::desktop
