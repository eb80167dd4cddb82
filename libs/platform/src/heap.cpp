#include "platform/heap.hpp"

#include <cstdlib>  // defines __GLIBC__ on glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <cstdint>

// Under a sanitizer its own allocator serves malloc, so glibc's heap is
// never used or even set up: tuning it does nothing, and trimming it from
// several threads at once races its setup (a crash).
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define VL_GLIBC_HEAP 1
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#undef VL_GLIBC_HEAP
#endif
#endif
#endif

namespace vl::platform {

void return_free_memory() {
#if defined(VL_GLIBC_HEAP)
  malloc_trim(0);
#endif
}

void map_large_blocks() {
#if defined(VL_GLIBC_HEAP)
  // A fixed threshold also stops glibc's own adjustment of it.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlockBytes));
#endif
}

void reuse_large_blocks() {
#if defined(VL_GLIBC_HEAP)
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kReusedBlockBytes));
#endif
}

void back_heap_with_large_pages() {
#if defined(VL_GLIBC_HEAP) && defined(MADV_HUGEPAGE)
  // One arena: a block freed by one thread is reused by the next, and the
  // advice below covers every thread's blocks.
  mallopt(M_ARENA_MAX, 1);
  // The heap keeps what it grew to, so the advised range stays in it.
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kLargePageHeapBytes));
  void* block = std::malloc(kLargePageHeapBytes);
  if (block == nullptr) return;
  constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = (start + kLarge - 1) & ~(kLarge - 1);
  const std::uintptr_t end = (start + kLargePageHeapBytes) & ~(kLarge - 1);
  // Refused where large pages are off: then the heap is as it was.
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
  std::free(block);
#endif
}

void grow_heaps_in_steps() {
#if defined(VL_GLIBC_HEAP)
  mallopt(M_TOP_PAD, static_cast<int>(kHeapStepBytes));
#endif
}

}  // namespace vl::platform
