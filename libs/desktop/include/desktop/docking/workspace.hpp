// The window's workspace: one dock layout holding the document view, the
// tools panel and the inspector, plus the remembered places of closed
// panels. Every change is made on a copy, checked and kept only when valid.
// UI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.hpp"
#include "ui/docking/json.hpp"
#include "ui/docking/model.hpp"
#include "ui/docking/surface_plan.hpp"

namespace vl::desktop::docking {

namespace dock = ui::docking;

enum class Panel : std::uint8_t { Canvas, Tools, Inspector };

inline constexpr Panel kPanels[] = {Panel::Canvas, Panel::Tools, Panel::Inspector};

std::string_view panel_id(Panel p);
// "Unknown panel: {text}" unless text is one of the three ids exactly.
base::Result<Panel, std::string> panel_of(std::string_view text);

// The document view may not be touched; the side panels may do anything.
class WorkspacePolicy final : public dock::DockPolicy {
 public:
  dock::PanelPermissions permissions(const dock::PanelId& panel) const override;
};
ui::SizeLimits panel_limits(Panel p);

using Status = base::Status<std::string>;

struct Workspace {
  dock::Layout layout;
  std::vector<std::pair<Panel, dock::Location>> hidden;  // closed panels, at most three

  bool operator==(const Workspace&) const = default;

  // The layout's own check, then the workspace's rules; the first failure.
  Status validate() const;
  // One dock edit with the bookkeeping of closed panels.
  Status apply_action(const dock::Action& action);
  Status set_panel_visible(Panel panel, bool visible);
};

// Tools on the left (272 points), the document view, the inspector on
// the right (330 points).
Workspace default_layout();

// The panel is the shown tab of a group or an open stack entry.
bool panel_is_showing(const dock::Layout& layout, Panel panel);

// A split path of the layout shown while side panels are hidden from view,
// as the path of the matching split of the stored layout; none when there
// is no such split.
std::optional<std::vector<bool>> map_split_path(const Workspace& stored, const dock::Layout& shown,
                                                const std::vector<bool>& path);

dock::OrderedJson to_json(const Workspace& w);
// Missing members come from the default workspace.
base::Result<Workspace, std::string> read_workspace(const dock::Json& value);

}  // namespace vl::desktop::docking
