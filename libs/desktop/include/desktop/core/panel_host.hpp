// The docked panels around the page canvas: the tool panel on the left, the
// inspector on the right and the centre, each drawn by whoever serves it,
// and the layout's own interaction (drags, tabs, floating windows).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop/core/panel_unit.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/docking/dock_view.hpp"
#include "shell/context.hpp"

namespace vl::desktop {

class BarUnit;
class Ctx;
class Notices;

class PanelHost {
 public:
  using Body = std::function<void(Rect area)>;
  struct Bodies {
    Body centre;
  };

  // Files the panel by its slot and key; false when another has them.
  bool add(PanelUnit& panel);
  // The panel of that slot and key; null without one.
  PanelUnit* find(Slot slot, std::string_view key) const;

  // One frame of the layout over `area` of the window; the tool panel
  // shown is the registered panel of its key.
  void draw(Ctx& ctx, shell::Context& context, docking::DockState& state, bool document_open, Rect area,
            const theme::Palette& palette, Widgets& widgets, Notices& notices, const Bodies& bodies);
  // The bars, each in its strip taken off area; what they leave.
  Rect draw_bars(Ctx& ctx, Rect area);
  // What the bars leave of area as they are now, without drawing them.
  Rect inside_bars(const Ctx& ctx, Rect area) const;
  // Where the centre goes in that layout.
  static Rect centre_area(const docking::DockState& state, Rect area, shell::Size window);

  // The tool panel asked for, none before any.
  const std::optional<std::string>& tool_panel() const { return tool_panel_; }
  void show_tool_panel(std::string key) { tool_panel_ = std::move(key); }
  // The workspace mode: Read gives the window to the pages.
  Mode mode() const { return mode_; }
  void set_mode(Mode mode) { mode_ = mode; }

 private:
  docking::DockView dock_view_;
  std::optional<std::string> tool_panel_;
  std::vector<PanelUnit*> panels_;
  std::vector<BarUnit*> bars_;
  Mode mode_ = Mode::AllTools;
};

}  // namespace vl::desktop
