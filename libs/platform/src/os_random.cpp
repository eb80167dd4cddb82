#include "platform/os_random.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstddef>

namespace vl::platform {

bool random_bytes(std::span<std::uint8_t> out) {
  while (!out.empty()) {
    // The kernel returns at most 32 MiB a call and may stop early when a
    // signal arrives; both are read on, not failures.
    const ssize_t got = getrandom(out.data(), out.size(), 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out = out.subspan(static_cast<std::size_t>(got));
  }
  return true;
}

}  // namespace vl::platform
