// Bounds of the desktop program.
#pragma once

#include <cstdint>

namespace vl::desktop {

// Largest document file read into memory: the bytes stay beside the parse
// for the life of the tab.
inline constexpr std::uint64_t kMaxDocumentFileBytes = std::uint64_t{1} << 30;

}  // namespace vl::desktop
