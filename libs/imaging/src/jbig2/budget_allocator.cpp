#include "jbig2/budget_allocator.hpp"

#include <cstdlib>
#include <cstring>

namespace vl::imaging::detail {

namespace {

// Each block carries its size in a header, so free and realloc can keep
// the count; the header keeps the block's alignment.
constexpr std::size_t kHeader = alignof(std::max_align_t);

BudgetAllocator* self(Jbig2Allocator* a) { return reinterpret_cast<BudgetAllocator*>(a); }

std::size_t size_of(void* p) {
  std::size_t size;
  std::memcpy(&size, static_cast<unsigned char*>(p) - kHeader, sizeof size);
  return size;
}

bool admit(BudgetAllocator* a, std::size_t old_size, std::size_t new_size) {
  if (new_size > a->largest_block || new_size > SIZE_MAX - kHeader ||
      a->in_use - old_size + new_size > a->budget) {
    a->refused = true;
    return false;
  }
  return true;
}

void* allocate(Jbig2Allocator* allocator, std::size_t size) {
  BudgetAllocator* a = self(allocator);
  if (!admit(a, 0, size)) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &size, sizeof size);
  a->in_use += size;
  return block + kHeader;
}

void release(Jbig2Allocator* allocator, void* p) {
  if (p == nullptr) return;
  self(allocator)->in_use -= size_of(p);
  std::free(static_cast<unsigned char*>(p) - kHeader);
}

void* reallocate(Jbig2Allocator* allocator, void* p, std::size_t size) {
  if (p == nullptr) return allocate(allocator, size);
  BudgetAllocator* a = self(allocator);
  const std::size_t old_size = size_of(p);
  if (!admit(a, old_size, size)) return nullptr;
  auto* block = static_cast<unsigned char*>(std::realloc(static_cast<unsigned char*>(p) - kHeader, size + kHeader));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &size, sizeof size);
  a->in_use = a->in_use - old_size + size;
  return block + kHeader;
}

}  // namespace

BudgetAllocator::BudgetAllocator(std::uint64_t budget_bytes, std::uint64_t largest)
    : base{allocate, release, reallocate}, budget(budget_bytes), largest_block(largest) {}

}  // namespace vl::imaging::detail
