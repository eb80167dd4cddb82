/*
 * Gives jbig2dec malloc, realloc and free callbacks that count each block against the limits and
 * keep it on a doubly linked list. Allocation and resizing pass through admit() before memory is
 * touched; a refusal returns null and sets flags that tell the caller why. The destructor frees
 * what is still listed, so a decode left by a jump leaks nothing.
 */
#include "jbig2/budget_allocator.hpp"

#include <cstdlib>

namespace vl::imaging::detail {

// Each block starts with this header: its size and its neighbours on the
// list. The header keeps the block's alignment.
struct alignas(std::max_align_t) BlockHeader {
  std::size_t size;
  BlockHeader* previous;
  BlockHeader* next;
};

namespace {

BudgetAllocator* self(Jbig2Allocator* a) { return reinterpret_cast<BudgetAllocator*>(a); }

BlockHeader* header_of(void* p) { return static_cast<BlockHeader*>(p) - 1; }

void link(BudgetAllocator* a, BlockHeader* h) {
  h->previous = nullptr;
  h->next = a->blocks;
  if (a->blocks != nullptr) a->blocks->previous = h;
  a->blocks = h;
}

void unlink(BudgetAllocator* a, BlockHeader* h) {
  if (h->previous != nullptr)
    h->previous->next = h->next;
  else
    a->blocks = h->next;
  if (h->next != nullptr) h->next->previous = h->previous;
}

bool admit(BudgetAllocator* a, std::size_t old_size, std::size_t new_size) {
  // old_size is already part of in_use, so the subtraction cannot wrap. Growing 100 bytes to 150
  // needs 50 more of the budget.
  if (new_size > a->largest_block || new_size > SIZE_MAX - sizeof(BlockHeader) ||
      a->in_use - old_size + new_size > a->budget) {
    a->refused = true;
    return false;
  }
  // Growing a block hands out what it grows by.
  const std::uint64_t more = new_size > old_size ? new_size - old_size : 0;
  // handed_out grows only by amounts admitted here, so it never passes work_budget and the
  // difference cannot wrap. Releasing a block gives memory back but no work.
  if (more > a->work_budget - a->handed_out || more > a->segment_work_left ||
      (a->stop != nullptr && *a->stop && (*a->stop)())) {
    a->refused = true;
    a->worked_out = true;
    return false;
  }
  a->handed_out += more;
  a->segment_work_left -= more;
  return true;
}

void* allocate(Jbig2Allocator* allocator, std::size_t size) {
  BudgetAllocator* a = self(allocator);
  if (!admit(a, 0, size)) return nullptr;
  auto* h = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
  if (h == nullptr) return nullptr;
  h->size = size;
  link(a, h);
  a->in_use += size;
  return h + 1;
}

void release(Jbig2Allocator* allocator, void* p) {
  if (p == nullptr) return;
  BudgetAllocator* a = self(allocator);
  BlockHeader* h = header_of(p);
  unlink(a, h);
  a->in_use -= h->size;
  std::free(h);
}

void* reallocate(Jbig2Allocator* allocator, void* p, std::size_t size) {
  if (p == nullptr) return allocate(allocator, size);
  BudgetAllocator* a = self(allocator);
  BlockHeader* old = header_of(p);
  const std::size_t old_size = old->size;
  if (!admit(a, old_size, size)) return nullptr;
  // Must come before realloc, which may move the block and leave its neighbours pointing at freed
  // memory.
  unlink(a, old);
  auto* h = static_cast<BlockHeader*>(std::realloc(old, sizeof(BlockHeader) + size));
  if (h == nullptr) {
    link(a, old);  // realloc left the old block as it was
    return nullptr;
  }
  h->size = size;
  link(a, h);
  a->in_use = a->in_use - old_size + size;
  return h + 1;
}

}  // namespace

BudgetAllocator::BudgetAllocator(std::uint64_t budget_bytes, std::uint64_t largest, std::uint64_t work,
                                 const std::function<bool()>* stop_asked)
    : base{allocate, release, reallocate},
      budget(budget_bytes),
      largest_block(largest),
      work_budget(work),
      stop(stop_asked) {}

BudgetAllocator::~BudgetAllocator() {
  while (blocks != nullptr) {
    // Read before the free, since the link lives inside the block.
    BlockHeader* next = blocks->next;
    std::free(blocks);
    blocks = next;
  }
}

}  // namespace vl::imaging::detail
