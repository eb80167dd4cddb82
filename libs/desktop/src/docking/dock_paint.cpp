/*
 * Draws parts of a finished frame plan into the draw list it is handed and keeps nothing between
 * calls. paint_groups works in layers, bars first, then tabs and marks, then outlines, so that
 * later layers stay visible over earlier ones. The same plan is passed once for the docked tree
 * and once for each floating window, with a filter that picks the panels of that pass. Hover
 * effects hang on an optional pointer: a caller that passes none gets none.
 */
#include "dock_paint.hpp"

#include <algorithm>
#include <cfloat>
#include <string>

#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop::docking {
namespace {

// The collapse signs and the overflow dots are drawn, not typed: the
// toolkit's built-in font has neither sign.
constexpr float kSignHalf = 3.5f;
constexpr float kDotRadius = 1.5f;
constexpr float kDotGap = 4;
constexpr float kGripLine = 10;
constexpr float kPreviewLine = 2;
// The keyboard's ring around a tab: this far inside it, on tabs larger
// than the minimum each way.
constexpr float kRingInset = 2;
constexpr float kRingMinimum = 4;
// The drop target's fill: the accent at this strength.
constexpr float kPreviewStrength = 0.15f;

ImU32 colour(const theme::Colour& c) { return IM_COL32(c[0], c[1], c[2], c[3]); }
ImVec2 at(float x, float y) { return ImVec2(x, y); }
bool under(const std::optional<dock::Point>& p, const ui::Rect& r) { return p && r.contains(p->x, p->y); }

void fill(ImDrawList& list, const ui::Rect& r, ImU32 c) {
  list.AddRectFilled(at(r.min_x, r.min_y), at(r.max_x, r.max_y), c);
}

// Drawn inside the rectangle, so neighbouring groups do not share a line.
void outline(ImDrawList& list, const ui::Rect& r, ImU32 c, float width) {
  // A stroke spreads to both sides of its path, so the path moves in by half the width: at width 2
  // a rectangle from 10 to 50 is handed on as 11 to 49.
  const float half = width / 2;
  list.AddRect(at(r.min_x + half, r.min_y + half), at(r.max_x - half, r.max_y - half), c, 0, 0, width);
}

void centred_text(ImDrawList& list, const ui::Rect& r, const std::string& text, ImU32 c, float size) {
  ImFont* font = dock_font();
  // No width limit and no wrapping, so the text is measured as it is drawn. A text wider than its
  // rectangle starts left of it, 60 in 40 at -10, and the clip below cuts both ends evenly.
  const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
  list.PushClipRect(at(r.min_x, r.min_y), at(r.max_x, r.max_y), true);
  list.AddText(font, size, at(r.min_x + (r.width() - extent.x) / 2, r.min_y + (r.height() - extent.y) / 2), c,
               text.c_str());
  list.PopClipRect();
}

void paint_tab(ImDrawList& list, const dock::TabPlan& tab, const dock::DockStyle& style, const dock::DockHost& host,
               const DockColours& colours, const std::optional<dock::Point>& pointer, bool focused) {
  // A hovered tab takes the active fill but keeps the weak text, which still tells it from the
  // active one.
  fill(list, tab.rect, tab.active || under(pointer, tab.rect) ? colours.active_tab : colours.bar);
  centred_text(list, tab.rect, host.title(tab.panel), tab.active ? colours.text : colours.weak_text, style.font_size);
  if (!focused || tab.rect.width() <= kRingMinimum || tab.rect.height() <= kRingMinimum) return;
  const float inset = ui_scale::px(kRingInset);
  const ui::Rect ring{tab.rect.min_x + inset, tab.rect.min_y + inset, tab.rect.max_x - inset, tab.rect.max_y - inset};
  // The inset is scaled and the minimum above is not, so a small tab can be used up: an inset of 4
  // on a tab 7 wide leaves -1.
  if (ring.width() <= 0 || ring.height() <= 0) return;
  outline(list, ring, colours.accent, std::min(ui_scale::px(1), std::min(ring.width(), ring.height()) / 2));
}

void paint_collapse(ImDrawList& list, const dock::CollapsePlan& c, const DockColours& colours) {
  const float x = (c.rect.min_x + c.rect.max_x) / 2, y = (c.rect.min_y + c.rect.max_y) / 2;
  const float half = ui_scale::px(kSignHalf);
  list.AddLine(at(x - half, y), at(x + half, y), colours.text);
  // The level stroke alone is a minus for an open entry; the upright one makes it a plus for a
  // folded one.
  if (!c.open) list.AddLine(at(x, y - half), at(x, y + half), colours.text);
}

void paint_overflow(ImDrawList& list, const dock::OverflowPlan& o, const DockColours& colours) {
  const float x = (o.rect.min_x + o.rect.max_x) / 2, y = (o.rect.min_y + o.rect.max_y) / 2;
  for (int i = -1; i <= 1; ++i)
    list.AddCircleFilled(at(x + float(i) * ui_scale::px(kDotGap), y), ui_scale::px(kDotRadius), colours.text);
}

bool in_stack(const dock::FramePlan& plan, const dock::PanelId& panel) {
  // A panel with a collapse sign is an entry of a stack; paint_groups leaves out the outline of
  // its group.
  return std::any_of(plan.collapses.begin(), plan.collapses.end(),
                     [&](const dock::CollapsePlan& c) { return c.panel == panel; });
}

}  // namespace

// The face is picked by the unscaled default size. The size to draw or measure at is passed
// separately, so both sides must use the style's scaled font size.
ImFont* dock_font() { return theme::medium(dock::DockStyle{}.font_size).face; }

DockColours dock_colours(const theme::Palette& p) {
  theme::Colour tint = p.accent;
  // The strength multiplies the accent's own alpha: 255 becomes 38, the fraction dropped.
  tint[3] = static_cast<std::uint8_t>(tint[3] * kPreviewStrength);
  // Filled by position, so the order must follow the fields of DockColours; they share one type
  // and a swap would still compile.
  return {colour(p.panel),      colour(p.toolbar), colour(p.active_tab), colour(p.text),
          colour(p.text_muted), colour(p.accent),  colour(tint),         colour(p.outline)};
}

void paint_groups(ImDrawList& list, const dock::FramePlan& plan, const dock::DockStyle& style,
                  const dock::DockHost& host, const DockColours& colours, const PanelFilter& keep,
                  std::optional<dock::Point> pointer, const std::optional<std::vector<bool>>& active_separator,
                  const std::optional<dock::PanelId>& focused_tab, bool docked) {
  for (const dock::GroupHit& g : plan.groups) {
    if (!keep(g.panel) || !g.header) continue;
    // From the group's top edge down to the header's bottom, over the full width, so the bar also
    // shows where no tab lies.
    fill(list, {g.rect.min_x, g.rect.min_y, g.rect.max_x, g.header->max_y}, colours.bar);
  }
  for (const dock::TabPlan& t : plan.tabs)
    if (keep(t.panel)) paint_tab(list, t, style, host, colours, pointer, t.panel == focused_tab);
  for (const dock::CollapsePlan& c : plan.collapses)
    if (keep(c.panel)) paint_collapse(list, c, colours);
  // The first hidden panel stands for the whole button when the filter is asked, hence the check
  // for an empty list before it.
  for (const dock::OverflowPlan& o : plan.overflows)
    if (!o.hidden.empty() && keep(o.hidden.front())) paint_overflow(list, o, colours);
  for (const dock::GroupHit& g : plan.groups)
    if (keep(g.panel) && g.header && !in_stack(plan, g.panel))
      outline(list, g.rect, colours.border, style.border_width);
  // Separators and stack handles are left to the docked pass; a pass for a floating window ends
  // here.
  if (!docked) return;
  for (const dock::SeparatorPlan& s : plan.separators) {
    // Hovering is tested on the hit rectangle, while the fill covers the separator's own. The
    // active separator is filled without a hover too, but the pointer's shape changes on hover
    // alone.
    const bool hovered = under(pointer, dock::separator_hit_rect(s));
    if (hovered || s.path == active_separator) fill(list, s.rect, colours.accent);
    if (hovered)
      ImGui::SetMouseCursor(s.axis == ui::SplitAxis::Vertical ? ImGuiMouseCursor_ResizeNS : ImGuiMouseCursor_ResizeEW);
  }
  for (const dock::StackHandlePlan& h : plan.stack_handles) {
    if (!under(pointer, h.rect)) continue;
    fill(list, h.rect, colours.accent);
    ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeNS);
  }
}

void paint_window_grips(ImDrawList& list, const dock::WindowPlan& w, const DockColours& colours,
                        std::optional<dock::Point> pointer) {
  if (w.move_grip) {
    const ui::Rect& g = *w.move_grip;
    const float x = (g.min_x + g.max_x) / 2, y = (g.min_y + g.max_y) / 2;
    // Half the grip line to each side of the centre: 5 up and 5 down before scaling.
    const float half = ui_scale::px(kGripLine) / 2;
    list.AddLine(at(x, y - half), at(x, y + half), colours.border);
    if (under(pointer, g)) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  }
  if (under(pointer, w.resize_grip)) {
    const ui::Rect& g = w.resize_grip;
    list.AddLine(at(g.min_x, g.max_y), at(g.max_x, g.min_y), colours.accent, ui_scale::px(kPreviewLine));
    ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeNWSE);
  }
}

void paint_drop_preview(ImDrawList& list, const dock::FrameOutput& out, bool floats, const DockColours& colours) {
  if (!out.preview) return;
  const ui::Rect& r = *out.preview;
  const ui::Rect inner{r.min_x + 1, r.min_y + 1, r.max_x - 1, r.max_y - 1};
  // A tab about to become a window has no target group to tint, so its preview is the outline
  // alone.
  if (!floats) fill(list, inner, colours.accent_tint);
  outline(list, inner, colours.accent, ui_scale::px(kPreviewLine));
  if (out.insertion_bar) fill(list, *out.insertion_bar, colours.accent);
}

}  // namespace vl::desktop::docking
