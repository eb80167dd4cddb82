// A mesh shading drawn into device pixels: triangles filled row by row with
// their corner colours stepped linearly across (Gouraud shading), patches
// cut into triangles finely enough for their size on the device.
#pragma once

#include <optional>

#include "content/matrix.hpp"
#include "cos/rect.hpp"
#include "paint/colour_table.hpp"
#include "paint/device_raster.hpp"
#include "paint/mesh.hpp"

namespace vl::interp::detail {

// What an interpolated corner colour becomes: its t (over t0..t1) through
// the shading's colour table, or, without a table, sRGB as it is.
struct MeshShade {
  const ColourTable* table = nullptr;
  double t0 = 0;
  double t1 = 1;
};

// Draws the mesh mapped to the device by to_device into the block's
// pixels whose centres its triangles cover; only the triangles and patch
// cells that reach the block cost more than a test of their box. False
// when a budget (triangles cut, pixels painted) stopped it early.
bool draw_mesh(const PixelBlock& block, const Mesh& mesh, const content::Matrix& to_device, const MeshShade& shade);

// The device-space box of the mesh's points, which holds every pixel it
// paints (a patch lies within the hull of its points); none for a mesh
// without elements.
std::optional<cos::Rect> mesh_box(const Mesh& mesh, const content::Matrix& to_device);

}  // namespace vl::interp::detail
