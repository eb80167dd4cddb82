/*
 * Adds textured quads to an ImGui draw list, either through a page's placement or straight into a
 * screen rectangle with quarter turns.
 */
#include "page_paint.hpp"

#include <array>

namespace vl::desktop::canvas {
namespace {

ImTextureID texture_id(std::uint64_t texture) {
  return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture));
}

}  // namespace

void paint_page_image(ImDrawList& list, const PagePlacement& placement, std::uint64_t texture, Rect unit) {
  // Each corner is mapped separately, so the quad follows a turned page. unit chooses where on the
  // page the image lands; the whole texture is drawn in any case.
  const auto corner = [&](float u, float v) {
    const auto [x, y] = placement.unit_to_screen(u, v);
    return ImVec2(x, y);
  };
  list.AddImageQuad(texture_id(texture), corner(unit[0], unit[1]), corner(unit[2], unit[1]), corner(unit[2], unit[3]),
                    corner(unit[0], unit[3]));
}

void paint_transformed_image(ImDrawList& list, std::uint64_t texture, const Rect& rect, std::int64_t degrees,
                             ImU32 tint) {
  // The rectangle's corners clockwise from the top-left; a quarter turn
  // puts the picture's top-left corner at the next one.
  const std::array<ImVec2, 4> corners = {ImVec2(rect[0], rect[1]), ImVec2(rect[2], rect[1]), ImVec2(rect[2], rect[3]),
                                         ImVec2(rect[0], rect[3])};
  // The double modulo makes negative turns positive: -90 gives -1, then 3, so the picture's
  // top-left lands on the bottom-left corner.
  const auto turns = static_cast<std::size_t>(((degrees / 90) % 4 + 4) % 4);
  list.AddImageQuad(texture_id(texture), corners[turns], corners[(turns + 1) % 4], corners[(turns + 2) % 4],
                    corners[(turns + 3) % 4], ImVec2(0, 0), ImVec2(1, 0), ImVec2(1, 1), ImVec2(0, 1), tint);
}

}  // namespace vl::desktop::canvas
