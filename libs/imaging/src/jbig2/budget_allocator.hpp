// A jbig2dec allocator that refuses to go over a memory budget, refuses any
// one block larger than a page at the pixel budget could need, and keeps
// every live block on a list, so that everything can be freed at once when
// a decode is abandoned inside the library.
#pragma once

#include <cstddef>
#include <cstdint>

#include <jbig2.h>
#undef inline  // jbig2.h defines it away for old compilers

namespace vl::imaging::detail {

struct BlockHeader;

struct BudgetAllocator {
  Jbig2Allocator base;  // first, so jbig2dec's pointer is ours
  std::uint64_t budget;
  std::uint64_t largest_block;
  std::uint64_t in_use = 0;
  bool refused = false;
  BlockHeader* blocks = nullptr;  // every live block

  BudgetAllocator(std::uint64_t budget, std::uint64_t largest_block);
  ~BudgetAllocator();  // frees whatever is still live
  BudgetAllocator(const BudgetAllocator&) = delete;
  BudgetAllocator& operator=(const BudgetAllocator&) = delete;
};

}  // namespace vl::imaging::detail
