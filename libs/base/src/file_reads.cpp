#include "base/file_reads.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>

namespace vl::base {
namespace {

// One live mapping: free while begin is null. A reader holds the bytes, so
// the mapping it reads stays registered for as long as it reads. Every
// field is a lock-free atomic: the bus-error handler reads them.
struct Slot {
  std::atomic<const std::uint8_t*> begin{nullptr};
  std::atomic<std::size_t> size{0};
  std::atomic<int> fd{-1};
  // Tells this registration from any earlier one of the same address.
  std::atomic<std::uint64_t> serial{0};
};
constexpr std::size_t kSlots = 512;
// Mappings read through a descriptor at most: each holds one open.
constexpr std::size_t kMaxReadThrough = 64;
std::array<Slot, kSlots> slots;
std::mutex slots_mutex;  // taking, changing and freeing slots
std::size_t reading_through = 0;
std::atomic<std::uint64_t> next_serial{1};

Slot* slot_of(const std::uint8_t* begin) {
  // Most reads are of the file the thread read last.
  thread_local std::size_t last = 0;
  if (slots[last].begin.load(std::memory_order_acquire) == begin) return &slots[last];
  for (std::size_t i = 0; i < kSlots; ++i) {
    if (slots[i].begin.load(std::memory_order_acquire) != begin) continue;
    last = i;
    return &slots[i];
  }
  return nullptr;
}

}  // namespace

bool register_mapping(ByteSpan view) {
  if (view.empty()) return false;
  const std::lock_guard lock(slots_mutex);
  for (Slot& slot : slots) {
    if (slot.begin.load(std::memory_order_relaxed) != nullptr) continue;
    slot.fd.store(-1, std::memory_order_relaxed);
    slot.size.store(view.size(), std::memory_order_relaxed);
    slot.serial.store(next_serial.fetch_add(1, std::memory_order_relaxed), std::memory_order_relaxed);
    slot.begin.store(view.data(), std::memory_order_release);
    return true;
  }
  return false;
}

void unregister_mapping(ByteSpan view) {
  const std::lock_guard lock(slots_mutex);
  for (Slot& slot : slots) {
    if (slot.begin.load(std::memory_order_relaxed) != view.data()) continue;
    slot.begin.store(nullptr, std::memory_order_release);
    if (slot.fd.exchange(-1, std::memory_order_relaxed) >= 0) --reading_through;
  }
}

std::optional<ByteSpan> mapping_at(const void* address) {
  const auto* at = static_cast<const std::uint8_t*>(address);
  for (const Slot& slot : slots) {
    const std::uint8_t* begin = slot.begin.load(std::memory_order_acquire);
    if (begin == nullptr || at < begin) continue;
    const std::size_t size = slot.size.load(std::memory_order_relaxed);
    if (static_cast<std::size_t>(at - begin) < size) return ByteSpan(begin, size);
  }
  return std::nullopt;
}

bool read_through(ByteSpan view, int fd) {
  const std::lock_guard lock(slots_mutex);
  if (reading_through >= kMaxReadThrough) return false;
  Slot* slot = slot_of(view.data());
  if (slot == nullptr || slot->fd.load(std::memory_order_relaxed) >= 0) return false;
  slot->fd.store(fd, std::memory_order_release);
  ++reading_through;
  return true;
}

namespace {

// A block of a file read at start, length bytes of it.
struct Block {
  std::uint64_t serial = 0;  // none
  std::uint64_t start = 0;
  std::size_t length = 0;
  std::array<std::uint8_t, kMaxFileRead> bytes{};
};

// Two blocks: a walk over links reads from two places by turns, the links
// and the actions they refer to.
struct BlockCache {
  std::array<Block, 2> blocks;
  std::size_t last = 0;  // the block used last
};

// What the block holds from offset on, when it holds wanted bytes from
// there or all there are up to end.
std::optional<ByteSpan> held(const Block& block, std::uint64_t serial, std::uint64_t offset, std::size_t wanted,
                             std::uint64_t end) {
  if (block.serial != serial || offset < block.start || offset >= block.start + block.length) return std::nullopt;
  const std::uint64_t block_end = block.start + block.length;
  if (offset + wanted > block_end && block_end != end) return std::nullopt;
  const auto from = static_cast<std::size_t>(offset - block.start);
  return ByteSpan(block.bytes.data() + from, block.length - from);
}

}  // namespace

std::optional<ByteSpan> read_file_bytes(const ReadOnlyBytes& bytes, std::uint64_t offset, std::size_t wanted) {
  if (bytes.empty() || offset >= bytes.size() || wanted > kMaxFileRead) return std::nullopt;
  const Slot* slot = slot_of(bytes.data());
  if (slot == nullptr) return std::nullopt;
  const int fd = slot->fd.load(std::memory_order_acquire);
  if (fd < 0) return std::nullopt;
  const std::uint64_t serial = slot->serial.load(std::memory_order_relaxed);
  thread_local BlockCache cache;
  for (std::size_t i = 0; i < cache.blocks.size(); ++i) {
    if (auto span = held(cache.blocks[i], serial, offset, wanted, bytes.size())) {
      cache.last = i;
      return span;
    }
  }
  // The block used longer ago is read anew, as much as it holds.
  cache.last = 1 - cache.last;
  Block& block = cache.blocks[cache.last];
  block.serial = 0;
  const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(kMaxFileRead, bytes.size() - offset));
  std::size_t done = 0;
  while (done < length) {
    const ssize_t got = pread(fd, block.bytes.data() + done, length - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    done += static_cast<std::size_t>(got);
  }
  block.serial = serial;
  block.start = offset;
  block.length = length;
  return ByteSpan(block.bytes.data(), length);
}

}  // namespace vl::base
