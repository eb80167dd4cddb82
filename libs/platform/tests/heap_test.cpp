#include "platform/heap.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The sanitizers' allocators replace glibc's, whose settings are tested.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define GLIBC_HEAP 1
#include <malloc.h>
#endif

namespace {

#if defined(GLIBC_HEAP)
// Through a volatile pointer, so the compiler keeps each malloc and free.
void* volatile kept = nullptr;

std::size_t mapped_bytes() { return mallinfo2().hblkhd; }

// Bytes in mappings of their own while a block of `bytes` is held.
std::size_t mapped_while_held(std::size_t bytes) {
  const std::size_t before = mapped_bytes();
  kept = std::malloc(bytes);
  std::memset(kept, 1, bytes);
  const std::size_t held = mapped_bytes() - before;
  std::free(kept);
  kept = nullptr;
  return held;
}

// The flags of the mapping holding address p, as /proc/self/smaps gives
// them ("hg" marks memory advised into large pages); empty if none holds it.
std::string mapping_flags(const void* p) {
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t low = 0, high = 0;
    char dash = 0;
    std::istringstream head(line);
    if (head >> std::hex >> low >> dash >> high && dash == '-') {
      inside = low <= at && at < high;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line;
    }
  }
  return {};
}
#endif

// A large block freed does not make the next one of its size come from the
// arena (where its pages would stay resident once freed), and a small block
// still does.
TEST(Heap, LargeBlocksStayMappedAfterOneIsFreed) {
#if defined(GLIBC_HEAP)
  vl::platform::map_large_blocks();
  constexpr std::size_t kPage = 4u << 20;  // a page image's size
  for (int round = 0; round < 3; ++round) {
    EXPECT_GE(mapped_while_held(kPage), kPage) << "round " << round;
  }
  EXPECT_EQ(mapped_while_held(vl::platform::kLargeBlockBytes / 4), 0u);
#else
  GTEST_SKIP() << "glibc's own allocator only";
#endif
}

// In a one-shot command, whose heaps grow in steps (which alone maps every
// block of 128 KiB or more on its own), a page-sized block comes from the
// arena round after round, and only a block past the reuse size is mapped.
TEST(Heap, OneShotCommandsReusePageSizedBlocks) {
#if defined(GLIBC_HEAP)
  vl::platform::grow_heaps_in_steps();
  vl::platform::reuse_large_blocks();
  constexpr std::size_t kPage = 4u << 20;
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(mapped_while_held(kPage), 0u) << "round " << round;
  }
  EXPECT_GE(mapped_while_held(2 * vl::platform::kReusedBlockBytes), 2 * vl::platform::kReusedBlockBytes);
#else
  GTEST_SKIP() << "glibc's own allocator only";
#endif
}

// Drawing one page: a page-sized block made after the heap is prepared
// comes from the heap, in memory advised into large pages, once freed and
// made again too (so its pages are not faulted in anew).
TEST(Heap, OneShotDrawingHeapIsOnLargePages) {
#if defined(GLIBC_HEAP)
  const int on_stack = 0;
  if (mapping_flags(&on_stack).empty()) GTEST_SKIP() << "no /proc/self/smaps";
  if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")) GTEST_SKIP() << "a kernel without large pages";
  vl::platform::grow_heaps_in_steps();
  vl::platform::reuse_large_blocks();
  vl::platform::back_heap_with_large_pages();
  constexpr std::size_t kPage = 4u << 20;
  for (int round = 0; round < 2; ++round) {
    kept = std::malloc(kPage);
    const auto* middle = static_cast<const char*>(kept) + kPage / 2;
    EXPECT_NE(mapping_flags(middle).find(" hg"), std::string::npos) << "round " << round;
    std::free(kept);
    kept = nullptr;
  }
#else
  GTEST_SKIP() << "glibc's own allocator only";
#endif
}

// Render and recognition workers hand memory back as each goes idle, often
// several at once, under any allocator: first calls at once included
// (under a sanitizer glibc's heap is never set up, and trimming it from
// threads at once crashed).
TEST(Heap, FreeMemoryIsReturnedFromManyThreadsAtOnce) {
  std::atomic<int> waiting{16};
  std::vector<std::thread> threads;
  for (int t = 0; t < 16; ++t) {
    threads.emplace_back([&] {
      waiting.fetch_sub(1);
      while (waiting.load() > 0) std::this_thread::yield();
      for (int round = 0; round < 4; ++round) vl::platform::return_free_memory();
    });
  }
  for (std::thread& thread : threads) thread.join();
  SUCCEED() << "no thread crashed";
}

}  // namespace
