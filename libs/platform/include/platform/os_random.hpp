// Unpredictable bytes from the operating system's generator (the kernel's,
// through getrandom, which waits only until it is first seeded). For keys,
// generated passwords and temporary names; never a generator of our own.
//
// Thread-safety: any number of threads may call these at once.
#pragma once

#include <cstdint>
#include <span>

namespace vl::platform {

// Fills out; false when the generator failed (out is then unusable).
[[nodiscard]] bool random_bytes(std::span<std::uint8_t> out);

}  // namespace vl::platform
