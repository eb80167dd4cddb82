// quenby::InterpreterCache: what a thread keeps across renders: the
// interpreter's cache and the glyph outlines and masks drawn so far, each
// within its byte bound.
//
// Thread-safety: one thread at a time. It holds no thread-local state, so
// it may pass to another thread between renders when something orders the
// two, as starting or joining a thread does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "interp/cache.hpp"
#include "interp/path.hpp"
#include "quenby/limits.hpp"

namespace vl::quenby {

namespace detail {
class GlyphMasks;
}

// Glyph masks that the threads drawing one document share, so that each is
// rasterised once rather than once a thread. Keyed by the fonts' objects in
// the document: one store serves one document only.
//
// Thread-safety: any threads at once.
class SharedGlyphMasks;
std::shared_ptr<SharedGlyphMasks> make_shared_glyph_masks(std::size_t max_bytes = kMaxGlyphMaskBytes);

// Glyph outlines by (font identity, glyph id), in glyph space, up to a
// byte bound: past it the cache starts afresh. Outlines handed out stay
// valid (they are shared).
class OutlineCache {
 public:
  using Key = std::pair<std::uint64_t, std::uint32_t>;

  explicit OutlineCache(std::size_t max_bytes = kMaxOutlineBytes) : max_bytes_(max_bytes) {}

  // Null when the glyph is not kept.
  std::shared_ptr<const interp::Path> find(const Key& key) const;
  void insert(const Key& key, std::shared_ptr<const interp::Path> outline);
  // What the kept outlines take, as counted against the bound.
  std::size_t bytes() const { return bytes_; }
  std::size_t size() const { return outlines_.size(); }

 private:
  std::map<Key, std::shared_ptr<const interp::Path>> outlines_;
  std::size_t max_bytes_;
  std::size_t bytes_ = 0;
};

class InterpreterCache {
 public:
  explicit InterpreterCache(const CacheLimits& limits = {});
  ~InterpreterCache();

  interp::Cache& interpreter() { return interpreter_; }
  const std::shared_ptr<OutlineCache>& outlines() const { return outlines_; }
  // Small glyphs rasterised once and stamped since.
  const std::shared_ptr<detail::GlyphMasks>& glyph_masks() const { return glyph_masks_; }
  // Masks of the document's own fonts are looked for in shared, and go
  // there once made; null: this cache's alone. Keep to one document while
  // it is set.
  void share_glyph_masks(std::shared_ptr<SharedGlyphMasks> shared);

 private:
  interp::Cache interpreter_;
  std::shared_ptr<OutlineCache> outlines_;
  std::shared_ptr<detail::GlyphMasks> glyph_masks_;
};

}  // namespace vl::quenby
