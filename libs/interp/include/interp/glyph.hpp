// interp::Glyph: one glyph of shown text as devices receive it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "content/matrix.hpp"
#include "cos/object_id.hpp"
#include "cos/rect.hpp"
#include "interp/path.hpp"

namespace vl::interp {

class Device;

// The interpreter owns glyphs; a device uses one only during the call that
// handed it over (what it keeps, such as an outline, it keeps by value or
// shared handle).
class Glyph {
 public:
  enum class Kind { Outline, Type3 };

  virtual ~Glyph() = default;

  Kind kind = Kind::Outline;
  // Names the font within one interpreter cache; with glyph_id it keys
  // outlines a device may keep.
  std::uint64_t font_id = 0;
  // The font dictionary's object, when it is one: names the font across
  // the caches of every thread drawing the same document.
  std::optional<cos::ObjectId> font_object;
  // The glyph within its font (the character code of the shown string).
  std::uint32_t glyph_id = 0;
  // The font writes vertically (outline glyphs).
  bool vertical = false;
  // Advance in glyph space (the font's width), when known.
  std::optional<double> advance;
  // Glyph-space units in one text-space unit: 1000 for outline glyphs; for
  // Type3 glyphs what the font matrix makes of it (1 / its vertical scale).
  double units_per_em = 1000;
  // Type3 glyphs: the glyph's box in glyph space (the d1 box of its
  // program, as high and low as the font's /FontBBox when that has area, so
  // that the font's glyphs share one line height; else the /FontBBox), when
  // one has area.
  std::optional<cos::Rect> box;

  // Unicode text of the glyph (UTF-8, possibly several characters); none
  // when the font gives none.
  virtual std::optional<std::string> unicode() const = 0;
  // Outline glyphs: the outline in glyph space (1000 units per em, y up);
  // an empty path for a glyph without outline (a space). Shared between
  // calls; never null.
  virtual std::shared_ptr<const Path> outline() const = 0;
  // Type3 glyphs: runs the glyph's program into device, glyph space mapped
  // by glyph_transform then transform.
  virtual void run(Device& device, const content::Matrix& transform, const content::Matrix& glyph_transform) const = 0;
};

}  // namespace vl::interp
