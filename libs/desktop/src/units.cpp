#include "units.hpp"

#include "desktop/core/registry.hpp"
#include "dialogs/link_props/link_props_dialog.hpp"
#include "dialogs/page_boxes/page_boxes_dialog.hpp"
#include "dialogs/print/print_dialog.hpp"
#include "workflows/combine/combine_workflow.hpp"
#include "workflows/insert_files/insert_files_workflow.hpp"
#include "workflows/print/print_workflow.hpp"
#include "workflows/session/session_workflow.hpp"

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
}

}  // namespace vl::desktop
