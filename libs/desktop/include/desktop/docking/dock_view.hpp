// The window's docking surface: each frame the workspace is checked and
// follows the panel flags, the layout is laid out and painted with the
// theme's colours, and the gestures the surface read from the pointer and
// keys are applied to the workspace after the frame, each through the one
// entry for layout edits. UI thread only.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/docking/dock_control.hpp"
#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"
#include "ui/docking/surface.hpp"

namespace vl::desktop::docking {

// What the surface asks of the program about its three panels; tab text is
// measured by the given function, size limits grow with the interface
// scale.
class WorkspaceHost final : public dock::DockHost {
 public:
  using TextWidth = std::function<float(std::string_view)>;
  explicit WorkspaceHost(TextWidth width) : width_(std::move(width)) {}

  dock::PanelPermissions permissions(const dock::PanelId& panel) const override;
  std::string title(const dock::PanelId& panel) const override;
  ui::SizeLimits limits(const dock::PanelId& panel) const override;
  float tab_text_width(const dock::PanelId& panel) const override;

 private:
  WorkspacePolicy policy_;
  TextWidth width_;
};

// The surface's lengths, with its labels translated and panels kept at
// least 96 points.
dock::DockStyle dock_style();

// Checks the workspace and makes it follow the panel flags. When either
// fails it becomes the default workspace and the notice to show is given.
std::optional<std::string> repair_workspace(DockState& state);

// The layout to show: the stored one, without the inspector while no
// document is open.
dock::Layout shown_layout(const Workspace& workspace, bool document_open);
// The width below which the page is not worth reading: 40 % of the
// window, or 320 points where that is more.
float usable_page_width(const ui::Rect& screen);
// The shown layout over area, with the docked side panels collapsed to the
// rail, the tools panel first, while the page would be narrower than
// usable_page_width; the panel the user asked for last stays. Only the
// shown layout loses them: the stored one and the flags keep the user's
// own choice, so they come back with the room.
dock::Layout roomy_layout(const DockState& state, bool document_open, const ui::Rect& area, const ui::Rect& screen);

// The surface's requests, in order, through apply_dock_layout. A split
// resized while side panels are hidden from view resizes the matching
// split of the stored layout, or nothing when none matches. The notices
// of the requests refused.
std::vector<std::string> apply_surface_actions(DockState& state, const dock::Layout& shown,
                                               const std::vector<dock::Action>& actions);

// Where the document view's body lies when the workspace is shown over
// area, side panels collapsed for room as roomy_layout does; none when it
// is not drawn.
std::optional<ui::Rect> canvas_body(const DockState& state, bool document_open, const ui::Rect& area,
                                    const ui::Rect& screen);

class DockView {
 public:
  // Paints a panel's body inside its rectangle (the surface has filled it).
  using BodyPainter = std::function<void(Panel panel, const ui::Rect& body)>;
  using Notify = std::function<void(std::string text)>;

  // One frame over area (docked panels) and screen (floating windows).
  void show(DockState& state, bool document_open, const ui::Rect& area, const ui::Rect& screen,
            const theme::Palette& palette, Widgets& widgets, const BodyPainter& body, const Notify& notify);
  // The window lost the keyboard focus this frame: a drag under way is
  // cancelled. (A window without the focus still takes drags, as injected
  // ones over the control channel.)
  void set_focus_lost(bool lost) { focus_lost_ = lost; }
  // A request of this frame waits for the next one (a tab given the keyboard).
  bool wants_frame() const { return focus_request_.has_value(); }
  // The panel was shown by the last frame (not collapsed for room).
  bool showed(Panel panel) const { return panel_is_showing(shown_, panel); }

 private:
  // The context or overflow menu opened by an earlier frame; the actions it
  // chose.
  std::vector<dock::Action> show_menu(Widgets& widgets);

  dock::DockSurface surface_;
  dock::Layout shown_;                          // the last frame's
  std::optional<dock::PanelId> focus_request_;  // a tab asked for the keyboard
  std::vector<dock::MenuEntry> menu_;
  bool open_menu_ = false;
  bool focus_lost_ = false;
};

}  // namespace vl::desktop::docking
