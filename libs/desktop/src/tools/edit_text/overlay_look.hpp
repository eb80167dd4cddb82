// How the editing tool marks paragraphs and images on the page: its accent
// at the opacities it uses, and outlines drawn just outside a box.
#pragma once

#include <imgui.h>

#include "desktop/canvas/page_layout.hpp"

namespace vl::desktop::edit_text {

// rgb(20, 115, 230) at that opacity, premultiplied as the outlines blend.
constexpr ImU32 accent(float opacity) {
  return IM_COL32(static_cast<int>(20 * opacity), static_cast<int>(115 * opacity), static_cast<int>(230 * opacity),
                  static_cast<int>(255 * opacity));
}

// A line of that width drawn just outside the box.
inline void outline(ImDrawList& list, const canvas::Rect& box, ImU32 colour, float width, float radius) {
  const float out = width / 2;
  list.AddRect(ImVec2(box[0] - out, box[1] - out), ImVec2(box[2] + out, box[3] + out), colour, radius, 0, width);
}

}  // namespace vl::desktop::edit_text
