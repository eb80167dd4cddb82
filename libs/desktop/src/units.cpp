#include "units.hpp"

#include "desktop/core/registry.hpp"
#include "dialogs/link_props/link_props_dialog.hpp"
#include "dialogs/page_boxes/page_boxes_dialog.hpp"
#include "dialogs/print/print_dialog.hpp"
#include "workflows/combine/combine_workflow.hpp"
#include "workflows/insert_files/insert_files_workflow.hpp"
#include "workflows/print/print_workflow.hpp"
#include "workflows/session/session_workflow.hpp"
#include "panels/measure/measure_panel.hpp"
#include "tools/crop/crop_tool.hpp"
#include "tools/form_fields/form_fields_tool.hpp"
#include "tools/link/link_tool.hpp"
#include "tools/measure/measure_tool.hpp"
#include "tools/zoom_snap/zoom_snap_tool.hpp"

namespace vl::desktop {

void register_units(Registry& registry) {
  // dialogs
  registry.add<LinkPropsDialog>();
  registry.add<PageBoxesDialog>();
  registry.add<PrintDialog>();
  // workflows
  registry.add<CombineWorkflow>();
  registry.add<InsertFilesWorkflow>();
  registry.add<SessionWorkflow>();
  registry.add<PrintWorkflow>(print_ui::system_printers(), print_ui::system_spooler());
  // on-page tools
  registry.add<MeasureTool>();
  registry.add<ZoomSnapTool>();
  registry.add<CropTool>();
  registry.add<LinkTool>();
  registry.add<FormFieldsTool>();
  // panels
  registry.add<MeasurePanel>();
}

}  // namespace vl::desktop
