// quenby::InterpreterCache: what a thread keeps across renders: the
// interpreter's cache and the glyph outlines drawn so far.
//
// Thread-safety: one thread; every renderer drawing from a cache stays on
// the thread that made it.
#pragma once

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

// Glyph outlines by (font identity, glyph id), in glyph space.
using OutlineCache = std::map<std::pair<std::uint64_t, std::uint32_t>, std::shared_ptr<const interp::Path>>;

class InterpreterCache {
 public:
  explicit InterpreterCache(const CacheLimits& limits = {});
  ~InterpreterCache();

  interp::Cache& interpreter() { return interpreter_; }
  const std::shared_ptr<OutlineCache>& outlines() const { return outlines_; }
  // Small glyphs rasterised once and stamped since.
  const std::shared_ptr<detail::GlyphMasks>& glyph_masks() const { return glyph_masks_; }

 private:
  interp::Cache interpreter_;
  std::shared_ptr<OutlineCache> outlines_;
  std::shared_ptr<detail::GlyphMasks> glyph_masks_;
};

}  // namespace vl::quenby
