// Form fields outlined on the pages while field highlighting is on: which
// widgets are marked, and the shapes a mark is painted with. Pure logic on
// the form's field records.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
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

// The field of the mark drawn last (on top) that holds the point of the
// page (PDF user space, edges included); none when no mark does.
std::optional<std::string> field_at(std::span<const FieldMark> marks, std::uint64_t page, double x, double y);
// That mark itself.
const FieldMark* mark_at(std::span<const FieldMark> marks, std::uint64_t page, double x, double y);
// A click on a field (or on none) in the form tool: shift adds the field to
// the selection or takes it out; a plain click selects it alone, or
// nothing when it hit no field.
void click_field(std::vector<std::string>& selected, const std::optional<std::string>& hit, bool shift);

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
