/*
 * Maps measuring tools to measurement kinds, text keys and integer payloads, and resets a
 * measurement in progress. Keys and payloads both rest on the tools' numeric values.
 */
#include "desktop/models/measure_state.hpp"

#include <array>

namespace vl::desktop::measure_ui {
namespace {

// The order must match the values of MeasureTool, because name() indexes by tool and parse() casts
// the index back.
constexpr std::array<std::string_view, 4> kNames = {"distance", "perimeter", "area", "calibrate"};

}  // namespace

measure::Kind kind(MeasureTool tool) {
  switch (tool) {
    case MeasureTool::Perimeter: return measure::Kind::Perimeter;
    case MeasureTool::Area: return measure::Kind::Area;
    case MeasureTool::Distance:
    // Calibrating takes its reading as a distance.
    case MeasureTool::Calibrate: break;
  }
  return measure::Kind::Distance;
}

std::string_view name(MeasureTool tool) { return kNames[static_cast<std::size_t>(tool)]; }

std::optional<MeasureTool> parse(std::string_view key) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == key) return static_cast<MeasureTool>(i);
  }
  return std::nullopt;
}

std::optional<MeasureTool> from_payload(std::uint64_t payload) {
  // Checked before the cast, so a payload of 4 or more gives no tool.
  if (payload >= kNames.size()) return std::nullopt;
  return static_cast<MeasureTool>(payload);
}

void MeasureState::reset() {
  vertices.clear();
  measured_page.reset();
  live_reading.reset();
  scale.reset();
}

}  // namespace vl::desktop::measure_ui
