// The docking surface's layout pass: where every split separator, tab,
// stack header, body, grip and floating window of a layout lies in one
// frame, and the groups a dragged tab may be dropped on. Pure geometry: the
// painter draws from it and the surface reads input against it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/docking/model.hpp"
#include "ui/docking/targets.hpp"
#include "ui/layout/geometry.hpp"

namespace vl::ui::docking {

// Lengths in points and the surface's label texts.
struct DockStyle {
  std::string float_label = "Float panel";
  std::string close_label = "Close panel";
  std::string move_label = "Move to group";
  std::string overflow_label = "Panels";
  std::string resize_label = "Resize panels";
  std::string window_resize_label = "Resize panel window";
  float font_size = 12;
  float border_width = 1;
  float header_height = 26;
  float gap = 4;  // split separator thickness
  float min_panel_size = 40;

  bool is_valid() const;
};

// What the surface needs of the application for each panel.
class DockHost : public DockPolicy {
 public:
  virtual std::string title(const PanelId& panel) const = 0;
  virtual SizeLimits limits(const PanelId&) const { return {}; }
  // Width of the panel's tab text laid out in the style's font.
  virtual float tab_text_width(const PanelId& panel) const = 0;
  // Width kept free at the right end of a group's tab bar.
  virtual float header_actions_width(const std::vector<PanelId>&, const PanelId&, bool) const { return 0; }
};

struct SeparatorPlan {
  std::vector<bool> path;
  SplitAxis axis = SplitAxis::Horizontal;
  Rect rect;
  SplitRects rects;  // as drawn, the first length already within range
  SplitSize stored;
  float low = 0, high = 0;  // range of the first length
};

struct TabPlan {
  PanelId panel;
  Rect rect;
  bool active = false;
  bool draggable = false;  // the panel is movable
  Rect group_rect;
};

struct BodyPlan {
  PanelId panel;
  Rect rect;
};

struct CollapsePlan {
  PanelId panel;
  Rect rect;
  bool open = true;
};

struct StackHandlePlan {
  PanelId panel, next;
  Rect rect;
  float weight = 0, next_weight = 0, scale = 0;  // value = weight * scale
  float low = 0, high = 0;
};

struct OverflowPlan {
  Rect rect;
  std::vector<PanelId> hidden;
};

struct WindowPlan {
  PanelId active;
  std::vector<PanelId> panels;
  Rect rect;  // as shown: within the limits and the screen
  SizeLimits limits;
  std::optional<Rect> move_grip;
  Rect resize_grip;
  bool movable = false;  // every panel of the group is
};

struct FramePlan {
  std::vector<GroupHit> groups;
  std::vector<SeparatorPlan> separators;
  std::vector<TabPlan> tabs;
  std::vector<BodyPlan> bodies;
  std::vector<CollapsePlan> collapses;
  std::vector<StackHandlePlan> stack_handles;
  std::vector<OverflowPlan> overflows;
  std::vector<WindowPlan> windows;  // back to front
};

// None when the layout, the style, the area or a panel's limits are not
// valid: then nothing is drawn. window_order: the active panels of the
// floating windows back to front as the toolkit shows them; windows it
// does not list come in front of those, in the layout's order.
std::optional<FramePlan> plan_frame(const Layout& layout, const Rect& area, const Rect& screen, const DockStyle& style,
                                    const DockHost& host, std::span<const PanelId> window_order = {});

// The limits of a whole subtree.
SizeLimits node_limits(const Node& node, const DockStyle& style, const DockHost& host);

}  // namespace vl::ui::docking
