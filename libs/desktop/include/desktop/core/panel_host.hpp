// The workspace under the toolbar: the docked panels around the centre (the
// tool panel on the left, the inspector on the right), each drawn by
// whoever serves it, the layout's own interaction (drags, tabs, floating
// windows), and which view the centre shows. Read mode shows the centre
// alone.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "desktop/core/panel_unit.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/docking/dock_view.hpp"
#include "desktop/enumerations.hpp"
#include "shell/context.hpp"

namespace vl::desktop {

class BarUnit;
class Ctx;
class Notices;

class PanelHost {
 public:
  // Files the panel by its slot and key; false when another has them.
  bool add(PanelUnit& panel);
  // The panel of that slot and key; null without one.
  PanelUnit* find(Slot slot, std::string_view key) const;

  // The bars, each in its strip taken off area; what they leave.
  Rect draw_bars(Ctx& ctx, Rect area);
  // What the bars leave of area as they are now, without drawing them.
  Rect inside_bars(const Ctx& ctx, Rect area) const;
  // One frame of the workspace inside the bars, in the mode; the Tools
  // panel shows the tool hub.
  void draw(Ctx& ctx, shell::Context& context, docking::DockState& state, const theme::Palette& palette,
            Widgets& widgets, Notices& notices);
  // The docked side panel was shown by the last frame of the workspace.
  bool showed(docking::Panel panel) const { return dock_view_.showed(panel); }
  // The centre view that serves now: the first registered one that does.
  PanelUnit* centre(const Ctx& ctx) const;
  // The space around the workspace's edges.
  static float margin();
  // The workspace in a window of that size: inside the bars and the
  // margins.
  Rect workspace_area(const Ctx& ctx, shell::Size window) const;
  // Where the centre goes in that layout and mode.
  Rect centre_area(const Ctx& ctx, const docking::DockState& state, shell::Size window) const;
  // The panels floating over the workspace (the command palette), each
  // placed within `area`, in the order they were added.
  void draw_overlays(Ctx& ctx, Rect area);

  // The workspace mode: Read gives the window to the pages.
  Mode mode() const { return mode_; }
  void set_mode(Mode mode) { mode_ = mode; }
  // A mode asked for from outside the window (--mode, ui.set) holds for
  // the tabs opened after it too; without one a new tab starts in the
  // default mode.
  void pin_mode(Mode mode) {
    mode_ = mode;
    pinned_mode_ = mode;
  }
  void start_tab(Mode default_mode) { mode_ = pinned_mode_.value_or(default_mode); }
  // Full screen: while a document is active its pages have the whole
  // window, with no bars, docked panels or palette over them.
  bool full_screen() const { return full_screen_; }
  void set_full_screen(bool on) { full_screen_ = on; }

 private:
  docking::DockView dock_view_;
  std::vector<PanelUnit*> panels_;
  std::vector<BarUnit*> bars_;
  // Full screen with a document to show.
  bool bare(const Ctx& ctx) const;

  Mode mode_ = Mode::AllTools;
  std::optional<Mode> pinned_mode_;
  bool full_screen_ = false;
};

}  // namespace vl::desktop
