#include "platform/heap.hpp"

#include <cstdlib>  // defines __GLIBC__ on glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vl::platform {

void return_free_memory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void map_large_blocks() {
#if defined(__GLIBC__)
  // A fixed threshold also stops glibc's own adjustment of it.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlockBytes));
#endif
}

void reuse_large_blocks() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kReusedBlockBytes));
#endif
}

void grow_heaps_in_steps() {
#if defined(__GLIBC__)
  mallopt(M_TOP_PAD, static_cast<int>(kHeapStepBytes));
#endif
}

}  // namespace vl::platform
