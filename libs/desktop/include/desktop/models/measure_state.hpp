// The measuring tool's choice (the payload of the measure quick tool) and
// what one document keeps while it is measured: the vertices clicked so
// far, the scale they are measured under, the panel's inputs and the
// listings read from the engine for the current revision.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "desktop/doc_view.hpp"
#include "measure/records.hpp"
#include "measure/snap.hpp"

namespace vl::desktop::measure_ui {

enum class MeasureTool : std::uint8_t { Distance = 0, Perimeter = 1, Area = 2, Calibrate = 3 };

// A calibration measures a distance.
measure::Kind kind(MeasureTool tool);
// "distance", "perimeter", "area", "calibrate".
std::string_view name(MeasureTool tool);
// Exactly those four keys; none for anything else.
std::optional<MeasureTool> parse(std::string_view key);
// The tool a measure quick tool's payload names; none past Calibrate.
std::optional<MeasureTool> from_payload(std::uint64_t payload);

// The engine's answers for one revision (and page), read once.
struct ListingCache {
  std::uint64_t revision = 0;
  base::Result<measure::MeasurementList, std::string> listing;
};
struct GeometryCache {
  std::uint64_t page = 0;
  std::uint64_t revision = 0;
  base::Result<measure::snap::SnapGeometry, std::string> geometry;
};

struct MeasureState {
  std::optional<std::uint64_t> measured_page;
  std::optional<std::uint64_t> scale_input_page;
  std::vector<measure::Point> vertices;  // page space, at most measure::kMaxVertices
  std::string unit = "in";
  std::string viewport_name = "Drawing scale";
  std::string label;
  std::optional<measure::Reading> live_reading;
  std::optional<measure::Scale> scale;  // of the measurement in progress
  std::optional<std::string> notice;
  std::optional<ListingCache> listing;
  std::optional<GeometryCache> geometry;
  double sensitivity = 6;  // screen pixels
  double page_length = 72;
  double real_distance = 1;
  std::array<double, 4> viewport_rect{0, 0, 100, 100};  // x, y, width, height in page points
  measure::snap::SnapOptions snap_kinds;
  bool snapping = true;
  bool entire_page = true;
  std::optional<MeasureTool> remembered_tool;
  std::uint8_t precision = 2;

  // Drops the measurement in progress; the inputs, caches and notice stay.
  void reset();
};

}  // namespace vl::desktop::measure_ui

namespace vl::desktop {

// The measurement in progress and the measuring panel's inputs.
inline measure_ui::MeasureState& measure_of(DocView& view) { return view.held.of<measure_ui::MeasureState>(); }
inline const measure_ui::MeasureState& measure_of(const DocView& view) {
  return view.held.of<measure_ui::MeasureState>();
}

}  // namespace vl::desktop
