// A jbig2dec allocator that refuses to go over a memory budget, and refuses
// any one block larger than a page at the pixel budget could need.
#pragma once

#include <cstddef>
#include <cstdint>

#include <jbig2.h>
#undef inline  // jbig2.h defines it away for old compilers

namespace vl::imaging::detail {

struct BudgetAllocator {
  Jbig2Allocator base;  // first, so jbig2dec's pointer is ours
  std::uint64_t budget;
  std::uint64_t largest_block;
  std::uint64_t in_use = 0;
  bool refused = false;

  BudgetAllocator(std::uint64_t budget, std::uint64_t largest_block);
};

}  // namespace vl::imaging::detail
