// The measuring tool on one page of the canvas: vertices clicked (snapped
// to the drawing, constrained to 45 degrees with Shift), the live reading
// beside the cursor, and the finished measurement handed back as one
// engine edit. The arithmetic is the measuring library's; this holds only
// the interaction.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "desktop/core/view_types.hpp"
#include "desktop/models/measure_state.hpp"
#include "engine/edit.hpp"
#include "engine/session.hpp"

namespace vl::desktop::measure_ui {

// What the page pass hands over for one page and frame. The keys count
// only while no widget takes the keyboard.
struct PageInput {
  std::uint64_t page = 0;
  canvas::PagePlacement placement;
  std::optional<std::array<float, 2>> pointer;  // screen, while over the page
  bool clicked = false;                         // a primary click on the page
  bool double_clicked = false;
  bool shift = false;
  bool escape = false;
  bool enter = false;
  bool backspace = false;
};

// What the tool draws over the page this frame, in screen points.
struct Overlay {
  std::vector<std::array<float, 2>> path;  // through the preview vertices
  bool closed = false;                     // an area's closing segment too
  std::optional<std::pair<std::array<float, 2>, measure::snap::SnapKind>> snap;
  std::optional<std::pair<std::array<float, 2>, std::string>> reading;  // its label at the cursor
};

struct PageOutcome {
  bool used = false;  // the pointer was over the page and measuring took it
  Overlay overlay;
  std::optional<engine::Edit> edit;  // a finished measurement
};

// One page, one frame.
PageOutcome page_interaction(MeasureState& state, const engine::Document& document, const PageInput& input,
                             MeasureTool tool, std::string_view author);

// Ends the measurement in progress: a calibration fills the page length,
// a measurement with enough vertices and a scale comes back as its edit;
// too few vertices only set the notice.
std::optional<engine::Edit> finish(MeasureState& state, const engine::Document& document, std::uint64_t page,
                                   MeasureTool tool, std::string_view author);

}  // namespace vl::desktop::measure_ui
