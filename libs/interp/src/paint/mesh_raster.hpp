// A mesh shading drawn into device pixels: triangles filled row by row with
// their corner colours stepped linearly across (Gouraud shading), patches
// cut into triangles finely enough for their size on the device.
#pragma once

#include "content/matrix.hpp"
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

// Draws the mesh mapped to the device by to_device into the raster's
// pixels whose centres its triangles cover. False when a budget (triangles
// cut, pixels painted) stopped it early.
bool draw_mesh(DeviceRaster& raster, const Mesh& mesh, const content::Matrix& to_device, const MeshShade& shade);

}  // namespace vl::interp::detail
