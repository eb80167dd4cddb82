// A jbig2dec allocator that refuses to go over a memory budget, refuses any
// one block larger than a page at the pixel budget could need, refuses
// once the blocks it has handed out add up to the decode's work budget or
// the caller asks to stop (jbig2dec allocates a bitmap before decoding it,
// and may decode for minutes inside one segment without another call out),
// and keeps every live block on a list, so that everything can be freed at
// once when a decode is abandoned inside the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include <jbig2.h>
#undef inline  // jbig2.h defines it away for old compilers

namespace vl::imaging::detail {

struct BlockHeader;

struct BudgetAllocator {
  Jbig2Allocator base;  // first, so jbig2dec's pointer is ours
  std::uint64_t budget;
  std::uint64_t largest_block;
  std::uint64_t work_budget;
  const std::function<bool()>* stop;  // may be null or empty
  std::uint64_t in_use = 0;
  std::uint64_t handed_out = 0;  // every block's size, freed ones included
  // What the segment being decoded may still be handed out; set by the
  // caller as it hands jbig2dec each segment.
  std::uint64_t segment_work_left = UINT64_MAX;
  bool refused = false;
  bool worked_out = false;        // refused for the work budget or a stop
  BlockHeader* blocks = nullptr;  // every live block

  BudgetAllocator(std::uint64_t budget, std::uint64_t largest_block, std::uint64_t work_budget = UINT64_MAX,
                  const std::function<bool()>* stop = nullptr);
  ~BudgetAllocator();  // frees whatever is still live
  BudgetAllocator(const BudgetAllocator&) = delete;
  BudgetAllocator& operator=(const BudgetAllocator&) = delete;
};

}  // namespace vl::imaging::detail
