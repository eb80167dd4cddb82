/*
 * Hashes a render request field by field for the queue's maps and sets.
 */
#include "render/raster/render_request.hpp"

namespace vl::render::raster {

std::size_t RenderRequestHash::operator()(const RenderRequest& r) const {
  // Same fields, same order as equality.
  std::size_t h = std::hash<std::uint64_t>{}(r.page);
  const auto mix = [&](std::uint64_t v) {
    h ^= std::hash<std::uint64_t>{}(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  };
  mix(r.text_only);
  mix(static_cast<std::uint64_t>(r.text_order));
  // Mixing the presence flag first keeps a missing region apart from a region of zeros.
  mix(r.region.has_value());
  if (r.region) {
    // Packs x above y: x 1, y 2 gives 4294967298.
    mix((std::uint64_t{r.region->x} << 32) | r.region->y);
    mix((std::uint64_t{r.region->width} << 32) | r.region->height);
  }
  mix(std::bit_cast<std::uint32_t>(r.scale));
  mix(r.tag);
  return h;
}

}  // namespace vl::render::raster
