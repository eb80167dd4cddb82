// cos::SharedCache: a mutex-guarded hash map from object numbers to shared
// immutable values, shared by a document and its copies.
//
// Thread-safety: every member may be called from any number of threads. The
// lock is held for one look-up, insertion or trim only; callers never parse,
// decode or decrypt while holding it. An update that throws (out of memory)
// leaves the map in an unknown state: the cache is then poisoned and every
// later call fails with Error::LockPoisoned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "base/result.hpp"
#include "cos/error.hpp"

namespace vl::cos {

template <typename V>
class SharedCache {
 public:
  using Value = std::shared_ptr<const V>;
  using Map = std::unordered_map<std::uint32_t, Value>;

  // The cached value, or nullptr when the number is not cached.
  base::Result<Value, Error> find(std::uint32_t number) const {
    return locked([&](const Map& map) -> Value {
      auto it = map.find(number);
      return it == map.end() ? nullptr : it->second;
    });
  }

  // Stores value under number, replacing what another thread stored meanwhile.
  base::Status<Error> insert(std::uint32_t number, Value value) {
    return locked([&](Map& map) {
      map.insert_or_assign(number, std::move(value));
      return base::Unit{};
    });
  }

  base::Status<Error> clear() {
    return locked([](Map& map) {
      map.clear();
      return base::Unit{};
    });
  }

  // Runs f(map) under the lock and returns its result; for measuring and
  // trimming. f must not call back into this cache.
  template <typename F>
  auto locked(F&& f) -> base::Result<decltype(f(std::declval<Map&>())), Error> {
    std::lock_guard<std::mutex> lock(mutex_);
    if (poisoned_) return base::err(Error(Error::LockPoisoned{}));
    try {
      return f(map_);
    } catch (...) {
      poisoned_ = true;
      return base::err(Error(Error::LockPoisoned{}));
    }
  }
  template <typename F>
  auto locked(F&& f) const -> base::Result<decltype(f(std::declval<const Map&>())), Error> {
    std::lock_guard<std::mutex> lock(mutex_);
    if (poisoned_) return base::err(Error(Error::LockPoisoned{}));
    try {
      return f(static_cast<const Map&>(map_));
    } catch (...) {
      poisoned_ = true;
      return base::err(Error(Error::LockPoisoned{}));
    }
  }

 private:
  mutable std::mutex mutex_;
  mutable bool poisoned_ = false;
  Map map_;
};

}  // namespace vl::cos
