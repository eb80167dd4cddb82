// Glyph masks: small glyphs rasterised once per size and sub-pixel position
// and then stamped, as page renderers do. The origin is placed on whole
// pixels vertically and on thirds of a pixel horizontally, which keeps the
// baselines of a line of text even and matches how other viewers set text.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cairo_handles.hpp"
#include "content/matrix.hpp"
#include "cos/object_id.hpp"
#include "interp/glyph.hpp"
#include "interp/path.hpp"
#include "pixel_target.hpp"
#include "quenby/interpreter_cache.hpp"

namespace vl::quenby {

namespace detail {

// A glyph's coverage at one size and phase, in A8 rows as cairo lays them
// out. Never changed once made, so any thread may read it.
struct GlyphCoverage {
  std::vector<unsigned char> bytes;  // empty for a glyph that covers no pixel
  int x = 0;                         // offset from the snapped origin
  int y = 0;
  int width = 0;
  int height = 0;
  int stride = 0;
};

// Where a glyph drawn with transform (glyph space to device) is stamped.
struct GlyphPlacement {
  int x = 0;  // snapped origin, whole pixels
  int y = 0;
  int phase = 0;  // thirds of a pixel right of x
};

// Where a glyph whose origin falls at (x, y) device pixels is set: on the
// nearest third of a pixel across and the nearest whole pixel down.
inline std::pair<double, double> glyph_origin(double x, double y) {
  return {std::floor(x * 3 + 0.5) / 3, std::floor(y + 0.5)};
}

// The linear part of the transform and the phase: with the glyph, what a
// mask is drawn from.
struct MaskShape {
  int phase = 0;
  std::array<double, 4> linear{};
  bool operator==(const MaskShape&) const = default;
};

// One thread's view of a coverage: cairo's surface and pattern over it are
// made when it is first stamped through cairo, which most glyphs, blended
// without cairo, never are. Made and dropped for every mask each thread
// takes, they went through cairo's process-wide pool of freed patterns,
// which render threads then contend for.
class GlyphMask {
 public:
  explicit GlyphMask(std::shared_ptr<const GlyphCoverage> rows) : rows_(std::move(rows)) {}

  const GlyphCoverage& coverage() const { return *rows_; }
  // Covers no pixel.
  bool empty() const { return rows_->bytes.empty(); }

  // Stamps the mask with its top-left corner at (x, y) through cr's source.
  void stamp(cairo_t* cr, double at_x, double at_y) const;
  // What stamp does with an opaque or translucent colour (premultiplied
  // ARGB32) and cairo's source-over where no clip cuts the mask, written
  // into the target's pixels directly, with the same result to the byte.
  void blend(std::uint32_t colour, int at_x, int at_y, const PixelTarget& target) const;

 private:
  std::shared_ptr<const GlyphCoverage> rows_;
  // Over the coverage, kept once made so that each stamp reuses them.
  mutable SharedSurface surface_;
  mutable Pattern pattern_;
};

// One thread's masks. Those of fonts that are objects of the document also
// go to the store shared with the other threads, when there is one.
class GlyphMasks {
 public:
  // Keeps at most about max_bytes of mask pixels.
  explicit GlyphMasks(std::size_t max_bytes) : max_bytes_(max_bytes) {}

  // None when the glyph is too large, too small or not finite to be kept
  // as a mask.
  static std::optional<GlyphPlacement> place(const content::Matrix& transform);

  void share_with(std::shared_ptr<SharedGlyphMasks> shared) { shared_ = std::move(shared); }

  // The glyph's mask under the transform's linear part at the phase when
  // this thread or another made it already; null otherwise. Shared, not
  // borrowed: a pattern cell drawn while the mask is held may empty the
  // cache.
  std::shared_ptr<const GlyphMask> find(const interp::Glyph& glyph, const content::Matrix& transform, int phase);
  // The mask rasterised from the glyph's outline, and kept; null when the
  // outline reaches too far for a mask.
  std::shared_ptr<const GlyphMask> make(const interp::Glyph& glyph, const content::Matrix& transform, int phase,
                                        const interp::Path& outline);

 private:
  struct Key {
    std::uint64_t font;
    std::uint32_t glyph;
    MaskShape shape;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  std::shared_ptr<const GlyphMask> keep(const Key& key, std::shared_ptr<const GlyphCoverage> coverage);

  std::unordered_map<Key, std::shared_ptr<const GlyphMask>, KeyHash> masks_;
  std::shared_ptr<SharedGlyphMasks> shared_;
  std::size_t max_bytes_;
  std::size_t bytes_ = 0;
};

std::size_t shape_hash(std::uint64_t font, std::uint32_t glyph, const MaskShape& shape);

}  // namespace detail

// Coverage by the font's object in the document. Threads ask only for what
// they do not have themselves; the entries are spread over locks of their
// own, so that threads meeting a page's new glyphs at once seldom wait.
class SharedGlyphMasks {
 public:
  explicit SharedGlyphMasks(std::size_t max_bytes) : max_bytes_(max_bytes / kShards) {}

  std::shared_ptr<const detail::GlyphCoverage> find(cos::ObjectId font, std::uint32_t glyph,
                                                    const detail::MaskShape& shape) const;
  // Keeps coverage, or answers what another thread kept first.
  std::shared_ptr<const detail::GlyphCoverage> add(cos::ObjectId font, std::uint32_t glyph,
                                                   const detail::MaskShape& shape,
                                                   std::shared_ptr<const detail::GlyphCoverage> coverage);
  // Masks kept, over every shard.
  std::size_t size() const;

 private:
  static constexpr std::size_t kShards = 64;
  struct Key {
    cos::ObjectId font;
    std::uint32_t glyph;
    detail::MaskShape shape;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Shard {
    std::mutex mutex;
    std::unordered_map<Key, std::shared_ptr<const detail::GlyphCoverage>, KeyHash> coverage;
    std::size_t bytes = 0;
  };
  Shard& shard(const Key& key) const { return shards_[KeyHash{}(key) % kShards]; }

  mutable std::array<Shard, kShards> shards_;
  std::size_t max_bytes_;  // a shard's
};

}  // namespace vl::quenby
