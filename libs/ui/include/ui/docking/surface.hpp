// The docking surface's input logic: each frame it lays the layout out
// (surface_plan.hpp) and turns the frame's pointer and key input on it
// into edit requests. It never edits the layout: the caller applies the
// returned actions in order after the frame, and a drop is returned only
// after it was tried on a copy. Between frames it keeps only the pressed
// element, the focused handle and the two drag records. UI thread only.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui/docking/model.hpp"
#include "ui/docking/surface_plan.hpp"
#include "ui/docking/targets.hpp"

namespace vl::ui::docking {

struct Point {
  float x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// One frame's input as the window shell saw it.
struct FrameInput {
  std::optional<Point> pointer;  // none when the window has no pointer position
  bool primary_pressed = false;  // went down this frame
  bool primary_down = false;
  bool primary_released = false;  // went up this frame
  bool secondary_clicked = false;
  // Key presses this frame; activate is Enter or Space.
  bool escape = false, left = false, right = false, up = false, down = false, activate = false;
  bool focused = true;  // the window has keyboard focus
  // The floating windows' active panels, back to front as they were shown:
  // the pointer hits the one in front.
  std::vector<PanelId> window_order = {};
  // The tab of this panel is given the keyboard (an accessibility request).
  std::optional<PanelId> focus_tab = std::nullopt;
};

// A tab being dragged, from its press on.
struct TabDrag {
  PanelId panel;
  Point press;
  Rect rect;  // the tab's group at the press
  Point grab_offset;
};

// A floating window being moved by its grip: where it started.
struct GroupDrag {
  PanelId panel;
  FloatRect rect{};
};

struct MenuEntry {
  std::string label;
  std::optional<Action> action;  // none for a submenu
  std::vector<MenuEntry> submenu;
};

struct FrameOutput {
  std::vector<Action> actions;  // in the order they arose
  // A menu opened this frame (a tab's context menu, an overflow list).
  std::optional<std::vector<MenuEntry>> menu;
  // The drop preview while a tab is dragged.
  std::optional<Rect> preview;
  std::optional<Rect> insertion_bar;
  std::optional<FramePlan> plan;  // none when nothing is drawn
};

// Where a separator takes the pointer: its strip and a margin either side
// across the axis.
Rect separator_hit_rect(const SeparatorPlan& s);

// The context menu of a tab or stack header: "Float panel" (movable and
// floatable), "Move to group" (movable; every other joinable panel) and
// "Close panel" (closable).
std::vector<MenuEntry> tab_context_menu(const Layout& layout, const PanelId& panel, const Rect& group_rect,
                                        const Rect& screen, const DockStyle& style, const DockHost& host);
// The hidden tabs of a group, each choosing Activate.
std::vector<MenuEntry> overflow_menu(const std::vector<PanelId>& hidden, const DockHost& host);

class DockSurface {
 public:
  // area: where the docked tree goes; screen: what floating windows stay in.
  FrameOutput frame(const Layout& layout, const Rect& area, const Rect& screen, const DockStyle& style,
                    const DockHost& host, const FrameInput& input);

  const std::optional<TabDrag>& tab_drag() const { return drag_; }
  const std::optional<GroupDrag>& group_drag() const { return group_drag_; }
  // The split whose separator is dragged or takes the arrow keys.
  std::optional<std::vector<bool>> active_separator() const;
  // A separator or a window's resize grip has the arrow keys: nothing else
  // should act on them.
  bool takes_arrow_keys() const {
    return std::holds_alternative<SeparatorAt>(focused_) || std::holds_alternative<ResizeGripOf>(focused_);
  }
  // The tab that has the keyboard: activate shows its panel; a press
  // anywhere takes the keyboard away.
  std::optional<PanelId> focused_tab() const;
  void cancel_drags();

 private:
  struct None {};
  struct SeparatorAt {
    std::vector<bool> path;
  };
  struct StackHandleOf {
    PanelId panel;
  };
  struct TabOf {
    PanelId panel;
  };
  struct CollapseOf {
    PanelId panel;
  };
  struct OverflowAt {
    Rect rect;
  };
  struct MoveGripOf {
    PanelId panel;
  };
  struct ResizeGripOf {
    PanelId panel;
  };
  using Element =
      std::variant<None, SeparatorAt, StackHandleOf, TabOf, CollapseOf, OverflowAt, MoveGripOf, ResizeGripOf>;

  Element hit(const FramePlan& plan, Point p) const;
  void press(const FramePlan& plan, const Layout& layout, const Rect& screen, const DockStyle& style,
             const DockHost& host, const FrameInput& in, FrameOutput& out);
  void move_held(const FramePlan& plan, const Rect& screen, const DockStyle& style, const FrameInput& in, Point delta,
                 FrameOutput& out) const;
  void release(const FramePlan& plan, const DockHost& host, Point p, FrameOutput& out) const;
  void keys(const FramePlan& plan, const Rect& screen, const DockStyle& style, const FrameInput& in,
            FrameOutput& out) const;
  void finish_group_drag(const Layout& layout, const DockHost& host, const FrameInput& in, FrameOutput& out);
  void drop(const Layout& layout, const FramePlan& plan, const Rect& screen, const DockHost& host, const FrameInput& in,
            FrameOutput& out);

  Element held_ = None{};
  Element focused_ = None{};  // a separator, a resize grip or a tab
  std::optional<Point> press_;
  std::optional<Point> last_pointer_;
  std::optional<TabDrag> drag_;
  std::optional<GroupDrag> group_drag_;
};

}  // namespace vl::ui::docking
