// The mesh of a shading read from a bit stream and rasterised: the first
// six bytes choose the type (4 to 7), the bit widths of coordinates,
// components and flags, the vertices per row and the component count; the
// rest is the stream. Never a crash, and a pixel is left untouched or
// painted opaque.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "paint/device_raster.hpp"
#include "paint/mesh.hpp"
#include "paint/mesh_raster.hpp"

namespace {

using namespace vl;
using namespace vl::interp::detail;

constexpr std::array<int, 8> kCoordinateBits{1, 2, 4, 8, 12, 16, 24, 32};
constexpr std::array<int, 6> kComponentBits{1, 2, 4, 8, 12, 16};
constexpr std::array<int, 3> kFlagBits{2, 4, 8};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  MeshParams p;
  p.type = 4 + data[0] % 4;
  p.bits_per_coordinate = kCoordinateBits[data[1] % kCoordinateBits.size()];
  p.bits_per_component = kComponentBits[data[2] % kComponentBits.size()];
  p.bits_per_flag = kFlagBits[data[3] % kFlagBits.size()];
  p.vertices_per_row = data[4] % 16;
  p.components = 1 + data[5] % 4;
  // Coordinates over a 64-pixel square, and beyond it.
  p.decode = {-16, 80, -16, 80};
  for (std::uint32_t i = 0; i < p.components; ++i) p.decode.insert(p.decode.end(), {0, 1});
  const MeshColourOf colour = [](std::span<const double> c) {
    return MeshColour{static_cast<float>(c[0]), static_cast<float>(c.size() > 1 ? c[1] : 0), 0};
  };
  const auto mesh = read_mesh(base::ByteSpan(data + 6, size - 6), p, colour, 4096);
  if (!mesh) return 0;
  if (mesh->triangles.size() > 4096 || mesh->patches.size() > 4096) std::abort();
  std::vector<Rgba8> pixels(64 * 64);
  draw_mesh(PixelBlock(0, 0, 64, 64, pixels.data(), 64), *mesh, content::Matrix::identity(), MeshShade{});
  const Rgba8 middle = pixels[32 * 64 + 32];
  if (!(middle[3] == 0 || middle[3] == 255)) std::abort();
  return 0;
}
