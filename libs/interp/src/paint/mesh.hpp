// The mesh of a shading of types 4 to 7, read from its bit stream:
// triangles with a colour at each corner (free-form and lattice forms) and
// Coons or tensor-product patches with a colour at each of their corners.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/bytes.hpp"

namespace vl::interp::detail {

// A corner colour: sRGB, or the parameter t of a shading with a function
// (in c[0]).
using MeshColour = std::array<float, 3>;

struct MeshVertex {
  double x = 0;
  double y = 0;
  MeshColour colour{};
};

struct MeshTriangle {
  std::array<MeshVertex, 3> v;
};

// A tensor-product patch: points p[i][j] stored at 4 × i + j, colours at
// p00, p03, p33, p30 (the corners for (u, v) = (0, 0), (0, 1), (1, 1), (1, 0)).
struct MeshPatch {
  std::array<double, 32> points{};  // x, y of each of the 16 points
  std::array<MeshColour, 4> colours{};
};

struct MeshParams {
  int type = 4;  // 4 to 7
  int bits_per_coordinate = 0;
  int bits_per_component = 0;
  int bits_per_flag = 0;               // types 4, 6 and 7
  std::uint32_t vertices_per_row = 0;  // type 5
  // Components of a vertex's colour: the space's count, or 1 for t.
  std::uint32_t components = 0;
  // xmin xmax ymin ymax, then a min max pair per component.
  std::vector<double> decode;
};

struct Mesh {
  std::vector<MeshTriangle> triangles;
  std::vector<MeshPatch> patches;
  std::vector<std::string> warnings;  // data that ended inside an element, bad flags
};

// Corner colours converted as they are read (components, decoded, to
// sRGB; or t kept as it is).
using MeshColourOf = std::function<MeshColour(std::span<const double>)>;

// Reads the whole stream; an element cut off by the end of the data is
// dropped. None when the parameters cannot describe a mesh (bit widths out
// of range, a decode array too short, fewer than two vertices a row).
// At most max_elements triangles and patches are kept.
std::optional<Mesh> read_mesh(base::ByteSpan data, const MeshParams& params, const MeshColourOf& colour_of,
                              std::size_t max_elements);

}  // namespace vl::interp::detail
