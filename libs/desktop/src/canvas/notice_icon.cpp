/*
 * Draws a small icon, picked by name, from lines, arcs and dots inside a given box. The shapes are
 * given on a grid that is mapped to the box, and line widths and radii scale with it.
 */
#include "notice_icon.hpp"

#include <numbers>

namespace vl::desktop::canvas::detail {

void paint_notice_icon(ImDrawList& list, std::string_view icon, const Rect& box, ImU32 colour) {
  // The drawings are laid out on a 16-unit square.
  const float unit = (box[2] - box[0]) / 16;
  // A box 32 wide gives a unit of 2, so strokes are 3 wide and at(8, 8) lies 16 from the corner
  // both ways. The height is not read, so the box should be square.
  const float line = 1.5f * unit;
  const auto at = [&](float x, float y) { return ImVec2(box[0] + x * unit, box[1] + y * unit); };
  const auto check = [&] {
    const ImVec2 points[] = {at(5, 8.5f), at(7.2f, 10.5f), at(11, 6)};
    list.AddPolyline(points, 3, colour, 0, line);
  };
  const auto cross = [&] {
    list.AddLine(at(5.5f, 5.5f), at(10.5f, 10.5f), colour, line);
    list.AddLine(at(10.5f, 5.5f), at(5.5f, 10.5f), colour, line);
  };
  if (icon == "lock") {
    list.AddRect(at(3, 7), at(13, 14.5f), colour, 1.5f * unit, 0, line);
    // With y growing downwards, the arc from pi to twice pi passes over the top, from x 5 through
    // y 4 to x 11.
    list.PathArcTo(at(8, 7), 3 * unit, std::numbers::pi_v<float>, 2 * std::numbers::pi_v<float>);
    list.PathStroke(colour, 0, line);
    list.AddLine(at(5, 7), at(5, 5.5f), colour, line);
  } else if (icon == "triangle-alert") {
    list.AddTriangle(at(8, 1.5f), at(15, 14), at(1, 14), colour, line);
    list.AddLine(at(8, 6), at(8, 9.5f), colour, line);
    list.AddCircleFilled(at(8, 11.8f), 0.9f * unit, colour);
  } else if (icon == "text-cursor-input") {
    list.AddRect(at(1, 4), at(15, 12), colour, 1.5f * unit, 0, line);
    list.AddLine(at(6, 6), at(6, 10), colour, line);
  } else if (icon == "bandage") {
    // A plaster lying across the box, its pad dotted.
    const ImVec2 corners[] = {at(1, 11), at(11, 1), at(15, 5), at(5, 15)};
    // The closed flag joins the last corner to the first.
    list.AddPolyline(corners, 4, colour, ImDrawFlags_Closed, line);
    list.AddCircleFilled(at(7, 8), 0.8f * unit, colour);
    list.AddCircleFilled(at(9, 8), 0.8f * unit, colour);
  } else if (icon == "circle-check" || icon == "badge-check") {
    // Both names share one drawing.
    list.AddCircle(at(8, 8), 6.5f * unit, colour, 24, line);
    check();
  } else if (icon == "circle-x") {
    list.AddCircle(at(8, 8), 6.5f * unit, colour, 24, line);
    cross();
  } else {
    list.AddCircleFilled(at(8, 8), 3 * unit, colour);
  }
}

}  // namespace vl::desktop::canvas::detail
