// What panels answer: the main menu drawn in the bar, a tool shown in the
// Tools panel, measurements exported.
#pragma once

#include <string>
#include <string_view>

namespace vl::desktop {

// The main menu's entries (File, Edit, Pages, View, Help) drawn where the
// window's bar has room for them; compact, one "Menu" button holds them.
struct ShowMainMenu {
  static constexpr std::string_view kName = "ShowMainMenu";
  bool compact = false;
};

// The Tools panel shown on the page of that tool of the tool hub (a tool
// picked in the command palette, a measuring command).
struct ShowTool {
  static constexpr std::string_view kName = "ShowTool";
  std::string tool;
};

// The active document's measurements saved as CSV (the measuring panel's
// button and "measure.export").
struct ExportMeasurements {
  static constexpr std::string_view kName = "ExportMeasurements";
};

}  // namespace vl::desktop
