// Glyph masks: small glyphs rasterised once per size and sub-pixel position
// and then stamped, as page renderers do. The origin is placed on whole
// pixels vertically and on thirds of a pixel horizontally, which keeps the
// baselines of a line of text even and matches how other viewers set text.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "cairo_handles.hpp"
#include "content/matrix.hpp"
#include "interp/path.hpp"
#include "pixel_target.hpp"

namespace vl::quenby::detail {

struct GlyphMask {
  SharedSurface surface;  // A8; null for a glyph that covers no pixel
  // Over surface, kept with it: a pattern made and dropped per stamp goes
  // through cairo's process-wide pool of freed patterns, which render
  // threads then contend for.
  Pattern pattern;
  int x = 0;  // offset of the surface from the snapped origin
  int y = 0;
  // The surface's coverage, kept for blends without cairo.
  const unsigned char* coverage = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;

  // Stamps the mask with its top-left corner at (x, y) through cr's source.
  void stamp(cairo_t* cr, double at_x, double at_y) const;
  // What stamp does with an opaque or translucent colour (premultiplied
  // ARGB32) and cairo's source-over where no clip cuts the mask, written
  // into the target's pixels directly, with the same result to the byte.
  void blend(std::uint32_t colour, int at_x, int at_y, const PixelTarget& target) const;
};

class GlyphMasks {
 public:
  // Keeps at most about max_bytes of mask pixels.
  explicit GlyphMasks(std::size_t max_bytes) : max_bytes_(max_bytes) {}

  // Where a glyph drawn with transform (glyph space to device) is stamped:
  // none when it is too large, too small or not finite to be kept as a mask.
  struct Placement {
    int x = 0;  // snapped origin, whole pixels
    int y = 0;
    int phase = 0;  // thirds of a pixel right of x
  };
  static std::optional<Placement> place(const content::Matrix& transform);

  // The mask of (font, glyph) under the transform's linear part at the
  // phase; rasterised from outline on first use. Shared, not borrowed: a
  // pattern cell drawn while the mask is held may empty the cache.
  std::shared_ptr<const GlyphMask> mask(std::uint64_t font, std::uint32_t glyph, const content::Matrix& transform,
                                        int phase, const interp::Path& outline);

 private:
  struct Key {
    std::uint64_t font;
    std::uint32_t glyph;
    int phase;
    std::array<double, 4> linear;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  std::unordered_map<Key, std::shared_ptr<const GlyphMask>, KeyHash> masks_;
  std::size_t max_bytes_;
  std::size_t bytes_ = 0;
};

}  // namespace vl::quenby::detail
