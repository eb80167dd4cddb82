// A buffer hinted towards large pages is backed by them once touched,
// where the system offers them on request.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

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

TEST(LargePages, HintedBufferIsBackedByLargePagesOnFirstTouch) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' allocators lay memory out their own way";
#endif
  std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(setting, modes);
  if (modes.find("[never]") != std::string::npos || modes.empty()) GTEST_SKIP() << "large pages are off";
  // Not aligned to a large page: the hint must find the whole ones inside.
  constexpr std::size_t kBytes = (std::size_t{9} << 20) + 4096 * 3;
  const std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[kBytes]);
  prefer_large_pages(buffer.get(), kBytes);
  for (std::size_t i = 0; i < kBytes; i += 4096) buffer[i] = 1;
  EXPECT_GE(large_page_kb_at(buffer.get() + kBytes / 2), 2048);
}

TEST(LargePages, SmallOrEmptyBuffersAreLeftAlone) {
  std::uint8_t small[64] = {};
  prefer_large_pages(small, sizeof small);
  prefer_large_pages(nullptr, 0);
  EXPECT_EQ(small[0], 0);
}

}  // namespace
}  // namespace vl::base
