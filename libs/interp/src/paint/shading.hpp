// Shading dictionaries (types 1 to 7) as read for drawing: colour space,
// background, box, functions and geometry.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "colour/colour_space.hpp"
#include "content/matrix.hpp"
#include "cos/rect.hpp"
#include "detail/resolve.hpp"
#include "function/function.hpp"
#include "interp/colour.hpp"
#include "paint/mesh.hpp"

namespace vl::interp::detail {

struct RunState;
class Resources;

struct Shading {
  int type = 0;
  std::shared_ptr<const ColourSpace> space;
  std::optional<Colour> background;
  std::optional<cos::Rect> bbox;  // in shading space
  // One function of all components, or one per component; empty when the
  // colours are given directly (mesh shadings without /Function).
  std::vector<std::shared_ptr<const Function>> functions;
  std::vector<double> domain;  // t0 t1 (types 2, 3) or x0 x1 y0 y1 (type 1)
  std::vector<double> coords;  // types 2 and 3
  std::array<bool, 2> extend{false, false};
  content::Matrix matrix;      // type 1: its domain to shading space
  std::vector<double> decode;  // mesh types: ranges of coordinates and colours
  // Mesh types: the triangles and patches, their corner colours in sRGB
  // or, with a function, as t.
  std::shared_ptr<const Mesh> mesh;

  // sRGB of a colour computed from t (functions) or given as components.
  Colour colour_of(std::span<const double> input) const;
  // The one colour standing for the shading: its background, else the
  // colour at the middle of its domain (for meshes, of their colour range).
  Colour flat_colour() const;

  // The shading of a dictionary or stream; nullptr (with a warning) when
  // it cannot be drawn.
  static std::shared_ptr<const Shading> load(RunState& state, const cos::Object* value, const Resources* resources);
};

}  // namespace vl::interp::detail
