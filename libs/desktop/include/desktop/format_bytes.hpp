// A size in bytes as the window shows it: "1023 bytes", "1.5 KB",
// "3.0 MB". Not translated, always a full stop before the one decimal.
#pragma once

#include <cstdint>
#include <string>

namespace vl::desktop {

std::string format_bytes(std::uint64_t count);

}  // namespace vl::desktop
