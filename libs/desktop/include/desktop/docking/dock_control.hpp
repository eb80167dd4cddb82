// The one entry for layout edits from the control channel, the reset
// command and the docking surface: a request in the action form
// ({"action": ...}) or the operation form ({"operation": "move", ...}),
// applied to a copy of the workspace after it follows the panel flags.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/result.hpp"
#include "desktop/docking/workspace.hpp"
#include "desktop/enumerations.hpp"

namespace vl::desktop::docking {

// The inspector's tabs, as the settings name them.
using desktop::RightPanel;

// The workspace with the two application flags it follows.
struct DockState {
  Workspace workspace = default_layout();
  bool tools_open = true;                 // the tools panel should be in the layout
  std::optional<RightPanel> right_panel;  // none: the inspector is closed
  // The side panel the user asked for last (a mode tab, the rail, View >
  // Side panels): it keeps its place when the page is short of room. Not
  // stored.
  std::optional<Panel> asked;

  // The inspector shows tab because the user asked for it (a command, the
  // rail, a menu), so it keeps its place when the page is short of room.
  void show(RightPanel tab) {
    right_panel = tab;
    asked = Panel::Inspector;
  }
};

// The tools panel shown or hidden by its flag, then the inspector by
// whether a tab is selected.
Status sync_panels(Workspace& workspace, const DockState& flags);
// The flags follow the layout: a shown inspector selects Comments when no
// tab was selected, a hidden one selects none.
void sync_app_flags(DockState& flags, const Workspace& workspace);

// Parses one request and applies it to the workspace; unchanged on failure.
Status dock_request(Workspace& workspace, const dock::Json& request);

// reset: the default workspace with the inspector following the flags;
// otherwise the request. The reply is {"docking": workspace}.
base::Result<dock::Json, std::string> apply_dock_layout(DockState& state, bool reset, const dock::Json& request);

}  // namespace vl::desktop::docking
