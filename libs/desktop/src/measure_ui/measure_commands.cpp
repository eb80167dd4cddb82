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
  panels_.show_tool_panel("measure");
  if (DocView* view = active_view()) {
    if (const std::optional<measure_ui::MeasureTool> tool = measure_ui::parse(id.substr(kPrefix.size()))) {
      view->measure.reset();
      tools_.current() = QuickTool{QuickToolTag::Measure, static_cast<std::uint64_t>(*tool)};
      tools_.held().reset();
    }
  }
  if (id == "measure.export") export_measurements();
  return true;
}

}  // namespace vl::desktop
