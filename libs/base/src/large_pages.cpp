#include "base/large_pages.hpp"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vl::base {

namespace {

void prefer_large_pages([[maybe_unused]] void* data, [[maybe_unused]] std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Only the whole 2 MB pages inside the buffer: the kernel backs each
  // aligned range on its first touch.
  constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + kLarge - 1) & ~(kLarge - 1);
  const std::uintptr_t end = (start + size) & ~(kLarge - 1);
  // Refused where large pages are off: then the buffer is as it was.
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
}

}  // namespace

void zeroed_on_large_pages(std::vector<std::uint8_t>& bytes, std::size_t size) {
  bytes.clear();
  bytes.reserve(size);
  prefer_large_pages(bytes.data(), size);
  bytes.resize(size);
}

}  // namespace vl::base
