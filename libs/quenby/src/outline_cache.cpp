#include "quenby/interpreter_cache.hpp"

namespace vl::quenby {

namespace {

// What an outline costs the cache: its verbs and points, and the bookkeeping
// of one entry.
std::size_t outline_bytes(const interp::Path& path) {
  constexpr std::size_t kEntry = 128;
  return kEntry + path.verbs().size() * sizeof(interp::Path::Verb) + path.points().size() * sizeof(interp::Point);
}

}  // namespace

std::shared_ptr<const interp::Path> OutlineCache::find(const Key& key) const {
  const auto found = outlines_.find(key);
  return found == outlines_.end() ? nullptr : found->second;
}

void OutlineCache::insert(const Key& key, std::shared_ptr<const interp::Path> outline) {
  const std::size_t cost = outline_bytes(*outline);
  if (cost > max_bytes_) return;
  if (bytes_ + cost > max_bytes_) {
    outlines_.clear();
    bytes_ = 0;
  }
  if (outlines_.emplace(key, std::move(outline)).second) bytes_ += cost;
}

}  // namespace vl::quenby
