// interp::Paint: what a fill, stroke or glyph is painted with: a colour, a
// tiling pattern or a shading pattern.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <variant>

#include "content/matrix.hpp"
#include "cos/rect.hpp"
#include "interp/colour.hpp"
#include "interp/path.hpp"

namespace vl::interp {

class Device;

// A tiling pattern's cell as the interpreter parsed it. The interpreter owns
// it; a device uses it only during the call that handed it over.
class TilingPattern {
 public:
  virtual ~TilingPattern() = default;

  cos::Rect bbox;          // the cell in pattern space
  content::Matrix matrix;  // pattern space to device space
  double x_step = 0;
  double y_step = 0;
  // Coloured patterns paint their own colours; uncoloured ones paint with
  // the colour given alongside the pattern.
  bool coloured = true;
  // Names the pattern within one run: cells of equal identity, scale and
  // colour look the same, so a device may draw one and keep it. 0: none.
  std::uint64_t identity = 0;

  // Runs the cell's content into device, pattern space mapped to the
  // device by transform.
  virtual void run(Device& device, const content::Matrix& transform) const = 0;
};

// A shading made ready to be sampled over one area of the device.
class ShadingSampler {
 public:
  virtual ~ShadingSampler() = default;

  // The colour at a point of shading space; alpha 0 where the shading
  // paints nothing (outside its extent, unless a pattern's /Background
  // fills it).
  virtual Colour at(double x, double y) const = 0;
  // The colours of a run of device pixels, for devices that fill whole
  // rows: out[i] is the pixel whose centre is (x + i + 0.5, y + 0.5), as
  // Colour::rgba8 gives it, alpha 0 where the shading paints nothing.
  virtual void row(int x, int y, std::span<std::array<std::uint8_t, 4>> out) const = 0;
  // The colours of a block of width × height device pixels from (x, y),
  // its rows stride pixels apart in out: what row() gives for each. Meshes
  // and function-based shadings paint straight into it.
  virtual void block(int x, int y, int width, int height, std::array<std::uint8_t, 4>* out, std::size_t stride) const {
    for (int r = 0; r < height; ++r) {
      row(x, y + r,
          std::span<std::array<std::uint8_t, 4>>(out + static_cast<std::size_t>(r) * stride,
                                                 static_cast<std::size_t>(width)));
    }
  }
  // The device-space box outside which the shading paints nothing (a
  // mesh's triangles and patches); none when it may paint anywhere in the
  // area it was prepared for.
  virtual std::optional<cos::Rect> reach() const { return std::nullopt; }
};

// A shading used as a paint (a shading pattern, or the area of sh).
class ShadingPattern {
 public:
  virtual ~ShadingPattern() = default;

  // Device-space clip the shading must be painted inside (its /BBox, or
  // the clip of sh), if any.
  std::optional<Path> clip;
  content::Matrix matrix;  // shading space to device space

  // One colour standing for the whole shading, for devices that paint it
  // flat: its /Background, else its colour at the middle of its domain.
  virtual Colour flat_colour() const = 0;
  // Prepares sampling for points of the device-space area (function-based
  // shadings are rasterised over it when first read by point or by row);
  // nullptr when the shading paints nothing there.
  virtual std::unique_ptr<ShadingSampler> prepare(const cos::Rect& area) const = 0;
};

// Pattern pointers are valid for the duration of the device call only.
struct Paint {
  std::variant<Colour, const TilingPattern*, const ShadingPattern*> value{Colour{}};

  Paint() = default;
  explicit Paint(const TilingPattern* tiling) : value(tiling) {}
  explicit Paint(const ShadingPattern* shading) : value(shading) {}
  static Paint colour(Colour c) {
    Paint p;
    p.value = c;
    return p;
  }
  const Colour* as_colour() const { return std::get_if<Colour>(&value); }
  const TilingPattern* as_tiling() const {
    const auto* p = std::get_if<const TilingPattern*>(&value);
    return p ? *p : nullptr;
  }
  const ShadingPattern* as_shading() const {
    const auto* p = std::get_if<const ShadingPattern*>(&value);
    return p ? *p : nullptr;
  }
  // For an uncoloured tiling pattern: the colour it paints with.
  std::optional<Colour> pattern_colour;
  // Opacity of a pattern paint (a colour carries its own alpha).
  float opacity = 1;
};

}  // namespace vl::interp
