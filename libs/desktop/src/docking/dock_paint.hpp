// Painting one frame's dock plan with the toolkit's draw lists: tab bars,
// tabs, stack headers, group outlines, separators and the drop preview.
// The bodies are left to their panels. Reads no input but the pointer's
// position, for the hover fills and the pointer's shape over handles.
#pragma once

#include <imgui.h>

#include <functional>
#include <optional>
#include <vector>

#include "desktop/palette.hpp"
#include "ui/docking/surface.hpp"

namespace vl::desktop::docking {

namespace dock = ui::docking;

struct DockColours {
  ImU32 body, bar, active_tab, text, weak_text, accent, accent_tint, border;
};
DockColours dock_colours(const theme::Palette& palette);

// The surface's texts (tab titles, the overflow and collapse marks) are in
// the medium weight, measured and drawn alike.
ImFont* dock_font();

// Which part of the plan one pass paints: the docked tree, or one window.
using PanelFilter = std::function<bool(const dock::PanelId&)>;

// The groups, tabs and headers of the panels the filter keeps, the tab
// that has the keyboard ringed; separators and stack handles too when
// docked is set, the one dragged or taking the keys shown as if hovered.
void paint_groups(ImDrawList& list, const dock::FramePlan& plan, const dock::DockStyle& style,
                  const dock::DockHost& host, const DockColours& colours, const PanelFilter& keep,
                  std::optional<dock::Point> pointer, const std::optional<std::vector<bool>>& active_separator,
                  const std::optional<dock::PanelId>& focused_tab, bool docked);
// A floating window's move grip and, while the pointer is on it, its
// resize grip.
void paint_window_grips(ImDrawList& list, const dock::WindowPlan& window, const DockColours& colours,
                        std::optional<dock::Point> pointer);
// Where a dragged tab would land: the target filled faintly and outlined,
// with the insertion bar; a window to be made only outlined.
void paint_drop_preview(ImDrawList& list, const dock::FrameOutput& out, bool floats, const DockColours& colours);

}  // namespace vl::desktop::docking
