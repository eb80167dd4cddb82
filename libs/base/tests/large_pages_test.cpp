// A zeroed buffer made on large pages is backed by them, where the system
// offers them on request, and holds zero bytes whatever its size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/large_pages.hpp"

namespace vl::base {
namespace {

// Kilobytes of large pages backing the mapping that holds address.
long large_page_kb_at(const void* address) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t low = 0;
    std::uintptr_t high = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> low >> dash >> high && dash == '-') {
      inside = at >= low && at < high;
    } else if (inside && line.rfind("AnonHugePages:", 0) == 0) {
      return std::stol(line.substr(14));
    }
  }
  return -1;
}

TEST(LargePages, ZeroedBufferIsBackedByLargePages) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' allocators lay memory out their own way";
#endif
  std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(setting, modes);
  if (modes.find("[never]") != std::string::npos || modes.empty()) GTEST_SKIP() << "large pages are off";
  // Not a whole number of large pages: the hint must find the whole ones
  // inside.
  constexpr std::size_t kBytes = (std::size_t{9} << 20) + 4096 * 3;
  std::vector<std::uint8_t> buffer;
  zeroed_on_large_pages(buffer, kBytes);
  EXPECT_GE(large_page_kb_at(buffer.data() + kBytes / 2), 2048);
}

TEST(LargePages, BuffersOfAnySizeHoldZeroBytes) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{64}, (std::size_t{5} << 20) + 7}) {
    std::vector<std::uint8_t> buffer(3, 0xab);
    zeroed_on_large_pages(buffer, size);
    ASSERT_EQ(buffer.size(), size);
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), static_cast<std::ptrdiff_t>(size));
  }
}

}  // namespace
}  // namespace vl::base
