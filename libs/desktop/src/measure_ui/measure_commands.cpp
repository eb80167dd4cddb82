// The "measure." commands: each opens the measuring panel; a tool's key
// picks that tool afresh on the active document, and the export command
// writes the measurements out.
#include <string_view>

#include "desktop/app.hpp"
#include "desktop/measure_ui/measure_state.hpp"

namespace vl::desktop {

bool App::run_measure_command(std::string_view id) {
  constexpr std::string_view kPrefix = "measure.";
  if (!id.starts_with(kPrefix)) return false;
  tool_panel_ = "measure";
  if (DocView* view = active_view()) {
    if (const std::optional<measure_ui::MeasureTool> tool = measure_ui::parse(id.substr(kPrefix.size()))) {
      view->measure.reset();
      quick_tool_ = QuickTool{QuickToolTag::Measure, static_cast<std::uint64_t>(*tool)};
      remembered_tool_.reset();
    }
  }
  if (id == "measure.export") export_measurements();
  return true;
}

}  // namespace vl::desktop
