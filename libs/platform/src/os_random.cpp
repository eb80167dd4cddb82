#include "platform/os_random.hpp"

#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <cstddef>

namespace vl::platform {

bool random_bytes(std::span<std::uint8_t> out) {
  while (!out.empty()) {
    const std::size_t chunk = std::min<std::size_t>(out.size(), INT_MAX);
    if (RAND_bytes(out.data(), static_cast<int>(chunk)) != 1) return false;
    out = out.subspan(chunk);
  }
  return true;
}

}  // namespace vl::platform
