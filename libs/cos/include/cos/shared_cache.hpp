// cos::SharedCache: a map from object numbers to shared immutable values,
// shared by a document and its copies, bounded in bytes. Each value is
// stored with the bytes it holds (measured once, by the caller); when a
// shard is full, either the oldest entries give way (second chance: one
// found since it was stored or last spared is spared once more) or, for a walk that reads everything twice in one
// order, the entries already there are kept and the new one is not stored.
//
// Thread-safety: every member may be called from any number of threads.
// Numbers are spread over shards with a lock each, held for one look-up,
// insertion or clear of that shard only; callers never parse, decode or
// decrypt while holding one. An update that throws (out of memory) leaves
// the shard in an unknown state: the shard is then poisoned and every later
// call that reaches it fails with Error::LockPoisoned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/result.hpp"
#include "cos/error.hpp"

namespace vl::cos {

enum class CachePolicy {
  EvictOldest,   // a new entry pushes out the least recently used ones
  KeepExisting,  // a new entry that does not fit is not stored
};

struct CacheBounds {
  std::uint64_t bytes = 0;  // over all shards; each shard holds its share
  std::size_t shards = 1;
  CachePolicy policy = CachePolicy::EvictOldest;
};

template <typename V>
class SharedCache {
 public:
  using Value = std::shared_ptr<const V>;

  explicit SharedCache(CacheBounds bounds)
      : shard_count_(bounds.shards == 0 ? 1 : bounds.shards),
        shard_bytes_(bounds.bytes / shard_count_),
        policy_(bounds.policy),
        shards_(std::make_unique<Shard[]>(shard_count_)) {}

  // The cached value, or nullptr when the number is not cached.
  base::Result<Value, Error> find(std::uint32_t number) {
    return locked(number, [&](Shard& shard) -> Value {
      auto it = shard.map.find(number);
      if (it == shard.map.end()) return nullptr;
      it->second.used = true;
      return it->second.value;
    });
  }

  // Stores value, which holds bytes bytes, under number, replacing what
  // another thread stored meanwhile. An entry larger than a shard's share
  // is stored only into an empty shard (after evicting the rest when the
  // policy allows), so one large value is still served from the cache.
  base::Status<Error> insert(std::uint32_t number, Value value, std::uint64_t bytes) {
    return locked(number, [&](Shard& shard) {
      if (auto it = shard.map.find(number); it != shard.map.end()) {
        shard.bytes = shard.bytes - it->second.bytes + bytes;
        it->second = Entry{std::move(value), bytes, true};
        return base::Unit{};
      }
      if (policy_ == CachePolicy::EvictOldest) {
        while (!shard.map.empty() && shard.bytes + bytes > shard_bytes_) evict_one(shard);
      }
      if (!shard.map.empty() && shard.bytes + bytes > shard_bytes_) return base::Unit{};
      shard.queue.push(number);
      shard.map.emplace(number, Entry{std::move(value), bytes, false});
      shard.bytes += bytes;
      return base::Unit{};
    });
  }

  base::Status<Error> clear() {
    for (std::size_t i = 0; i < shard_count_; ++i) {
      VL_CHECK(locked_shard(shards_[i], [](Shard& shard) {
        shard.map.clear();
        shard.queue.clear();
        shard.bytes = 0;
        return base::Unit{};
      }));
    }
    return base::Unit{};
  }

  // Entries and bytes held now, over all shards; for tests and measuring.
  struct Usage {
    std::size_t entries = 0;
    std::uint64_t bytes = 0;
  };
  base::Result<Usage, Error> usage() {
    Usage total;
    for (std::size_t i = 0; i < shard_count_; ++i) {
      VL_CHECK(locked_shard(shards_[i], [&](Shard& shard) {
        total.entries += shard.map.size();
        total.bytes += shard.bytes;
        return base::Unit{};
      }));
    }
    return total;
  }

 private:
  struct Entry {
    Value value;
    std::uint64_t bytes = 0;
    bool used = false;  // found since stored or last spared
  };
  // First in, first out, allocating nothing until the first push: a
  // document has three caches of many shards each, and a combine of a
  // thousand files opens a thousand documents whose caches stay small.
  class Queue {
   public:
    void push(std::uint32_t number) { items_.push_back(number); }
    std::uint32_t pop() {
      const std::uint32_t number = items_[head_++];
      // The consumed front is dropped once it is half the storage, so
      // both operations stay constant on average.
      if (head_ * 2 >= items_.size()) {
        items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
      }
      return number;
    }
    void clear() {
      items_.clear();
      head_ = 0;
    }

   private:
    std::vector<std::uint32_t> items_;
    std::size_t head_ = 0;
  };
  struct Shard {
    std::mutex mutex;
    bool poisoned = false;
    std::unordered_map<std::uint32_t, Entry> map;
    Queue queue;  // the keys of map, oldest first
    std::uint64_t bytes = 0;
  };

  // Second chance: the oldest entry gives way unless it was found since it
  // last came to the front; then it goes to the back, its mark cleared.
  static void evict_one(Shard& shard) {
    for (;;) {
      const std::uint32_t number = shard.queue.pop();
      auto it = shard.map.find(number);
      if (it->second.used) {
        it->second.used = false;
        shard.queue.push(number);
        continue;
      }
      shard.bytes -= it->second.bytes;
      shard.map.erase(it);
      return;
    }
  }

  template <typename F>
  auto locked(std::uint32_t number, F&& f) {
    return locked_shard(shards_[number % shard_count_], std::forward<F>(f));
  }

  template <typename F>
  static auto locked_shard(Shard& shard, F&& f) -> base::Result<decltype(f(shard)), Error> {
    std::lock_guard<std::mutex> lock(shard.mutex);
    if (shard.poisoned) return base::err(Error(Error::LockPoisoned{}));
    try {
      return f(shard);
    } catch (...) {
      shard.poisoned = true;
      return base::err(Error(Error::LockPoisoned{}));
    }
  }

  std::size_t shard_count_;
  std::uint64_t shard_bytes_;
  CachePolicy policy_;
  std::unique_ptr<Shard[]> shards_;
};

}  // namespace vl::cos
