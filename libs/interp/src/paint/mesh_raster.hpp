// A mesh shading rasterised over a device-space grid: triangles filled by
// pixel centres with their corner colours interpolated, patches cut into
// triangles finely enough for their size on the device.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "content/matrix.hpp"
#include "cos/rect.hpp"
#include "interp/colour.hpp"
#include "paint/mesh.hpp"

namespace vl::interp::detail {

class MeshRaster {
 public:
  // What a pixel's interpolated corner colour becomes (t through the
  // shading's function, or sRGB as it is).
  using Shade = std::function<Colour(const MeshColour&)>;

  // The pixels of area (device space, grown outward to whole pixels); none
  // when they are over the pixel budget or cannot be had.
  static std::optional<MeshRaster> over(const cos::Rect& area);

  // Draws the mesh mapped to the device by to_device. False when a budget
  // (triangles cut, pixels touched) stopped it early.
  bool draw(const Mesh& mesh, const content::Matrix& to_device, const Shade& shade);

  // The colour at a device point; alpha 0 where no triangle painted.
  Colour at(double x, double y) const;

 private:
  struct Corner {
    double x = 0;
    double y = 0;
    MeshColour c{};
  };
  MeshRaster(int x0, int y0, int width, int height) : x0_(x0), y0_(y0), width_(width), height_(height) {}
  bool triangle(const Corner& a, const Corner& b, const Corner& c, const Shade& shade);
  bool patch(const MeshPatch& patch, const content::Matrix& to_device, int steps, const Shade& shade);

  int x0_;
  int y0_;
  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;  // RGBA8, red lowest; 0: not painted
  std::uint64_t visits_ = 0;
  std::size_t triangles_ = 0;
};

}  // namespace vl::interp::detail
