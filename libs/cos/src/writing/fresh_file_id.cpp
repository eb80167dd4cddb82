/*
 * Fills the identifier from the system generator or, if that fails, from two keyed hashes, one for
 * each 8-byte half.
 */
#include "writing/fresh_file_id.hpp"

#include <atomic>
#include <chrono>

#include "cos/siphash.hpp"
#include "platform/os_random.hpp"

namespace vl::cos::detail {

std::array<std::uint8_t, 16> fresh_file_id(base::ByteSpan content) {
  std::array<std::uint8_t, 16> id{};
  if (platform::random_bytes(id)) return id;
  static std::atomic<std::uint64_t> calls{0};
  const auto now = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  const std::uint64_t count = calls.fetch_add(1, std::memory_order_relaxed);
  for (std::size_t half = 0; half < 2; ++half) {
    // Call 0 uses keys 0 and 1, call 1 uses 2 and 3, so calls within one clock tick still hash
    // under different keys.
    const std::uint64_t h = cos::siphash13(now, count * 2 + half, content);
    for (std::size_t i = 0; i < 8; ++i) id[half * 8 + i] = static_cast<std::uint8_t>(h >> (56 - 8 * i));
  }
  return id;
}

}  // namespace vl::cos::detail
