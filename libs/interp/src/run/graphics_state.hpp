// The graphics state the interpreter keeps per q level.
#pragma once

#include <cstddef>
#include <memory>

#include "colour/colour_space.hpp"
#include "content/matrix.hpp"
#include "interp/blend_mode.hpp"
#include "interp/colour.hpp"
#include "interp/stroke.hpp"

namespace vl::interp::detail {

struct Font;
class PatternResource;
class SoftMaskGroup;

// The colour of fills or of strokes.
struct ColourState {
  std::shared_ptr<const ColourSpace> space = device_gray();
  Components components{};
  // With a Pattern space: the pattern set by scn (none: nothing is painted).
  std::shared_ptr<const PatternResource> pattern;
  // The colour converted to sRGB (alpha 1).
  Colour rgb{0, 0, 0, 1};
};

struct TextState {
  double char_spacing = 0;
  double word_spacing = 0;
  double horizontal_scaling = 1;  // Tz / 100
  double leading = 0;
  std::shared_ptr<Font> font;
  double size = 0;
  int render_mode = 0;
  double rise = 0;
};

struct GraphicsState {
  content::Matrix ctm;
  ColourState fill;
  ColourState stroke;
  StrokeStyle line;
  TextState text;
  BlendMode blend = BlendMode::Normal;
  float fill_alpha = 1;
  float stroke_alpha = 1;
  std::shared_ptr<const SoftMaskGroup> soft_mask;
  // The device's layer depth when this state was saved: a restore closes
  // the clips opened since.
  std::size_t device_depth = 0;
};

}  // namespace vl::interp::detail
