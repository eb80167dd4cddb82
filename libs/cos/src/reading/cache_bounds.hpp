// The bounds of a document's caches and of a snapshot's.
#pragma once

#include "cos/limits.hpp"
#include "cos/shared_cache.hpp"

namespace vl::cos::detail {

// A document and its copies: many threads, any reading pattern.
inline constexpr CacheBounds kDocumentObjectCache{kObjectCacheBytes, kCacheShards, CachePolicy::EvictOldest};
inline constexpr CacheBounds kDocumentStreamCache{kObjectStreamCacheBytes, kCacheShards, CachePolicy::EvictOldest};
inline constexpr CacheBounds kDocumentFailureCache{kFailureCacheBytes, kCacheShards, CachePolicy::EvictOldest};
// A snapshot: one thread walking objects in order, often twice (a save's
// collection, then its writing), where keeping the first ones read wins.
inline constexpr CacheBounds kSnapshotObjectCache{kSnapshotObjectCacheBytes, 1, CachePolicy::KeepExisting};
inline constexpr CacheBounds kSnapshotStreamCache{kSnapshotStreamCacheBytes, 1, CachePolicy::EvictOldest};

}  // namespace vl::cos::detail
