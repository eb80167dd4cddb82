// Form fields outlined on the pages while field highlighting is on: which
// widgets are marked, and the shapes a mark is painted with. Pure logic on
// the form's field records.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "desktop/canvas/page_layout.hpp"
#include "forms/field.hpp"
#include "render/rect.hpp"

namespace vl::desktop::canvas {

struct FieldMark {
  std::uint64_t page = 0;
  render::Rect rect;  // PDF user space
  bool required = false;
  bool radio = false;
  std::string field;         // the field's full name
  std::uint64_t widget = 0;  // the widget's index in the field
  bool operator==(const FieldMark&) const = default;
};

// Every widget on a page of every field, hidden widgets left out.
std::vector<FieldMark> field_marks(std::span<const forms::Field> fields);

// How one mark is painted at its screen rectangle: a filled and a stroked
// circle for a radio button, else a filled rectangle and a stroked one whose
// line lies inside it.
struct FieldOutline {
  bool circle = false;
  std::array<float, 2> centre{};
  float fill_radius = 0;
  float stroke_radius = 0;  // the stroke's centre line
  Rect fill{};
  Rect stroke{};  // the stroke's centre line
  float line = 1;
};
FieldOutline field_outline(const FieldMark& mark, const Rect& screen);

}  // namespace vl::desktop::canvas
