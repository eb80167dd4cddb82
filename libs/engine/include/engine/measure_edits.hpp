// The measurement edits: what each carries. They join engine::Edit
// (engine/edit.hpp) with their handlers, undo labels, scopes and
// permission rows; the measuring library does the work.
#pragma once

#include <cstdint>
#include <string>

#include "cos/rect.hpp"
#include "measure/annotation.hpp"
#include "measure/records.hpp"

namespace vl::engine {

// "Measure distance", "Measure perimeter" or "Measure area": a measurement
// annotation with its scale.
struct Measure {
  measure::MeasureRequest measurement;
  bool operator==(const Measure&) const = default;
};

// "Set measurement scale": a page viewport (page space) carrying the scale.
struct SetMeasurementScale {
  std::string name;
  measure::Scale scale;
  std::uint64_t page = 0;
  cos::Rect area;
  bool operator==(const SetMeasurementScale&) const = default;
};

}  // namespace vl::engine
