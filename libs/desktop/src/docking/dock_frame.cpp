// The per-frame bookkeeping of the docking surface that needs no window:
// the panels as the surface sees them, the repair of a workspace that no
// longer fits its flags, the layout shown and the surface's edits applied.
#include <algorithm>

#include "desktop/docking/dock_view.hpp"
#include "desktop/i18n.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop::docking {
namespace {

// Side panels narrower or lower than this would show nothing useful.
constexpr float kMinPanelSize = 96;

std::string_view english_title(Panel p) {
  switch (p) {
    case Panel::Canvas: return "Document";
    case Panel::Tools: return "Tools";
    case Panel::Inspector: return "Inspector";
  }
  return "";
}

std::optional<ui::Rect> layout_canvas_body(const dock::Layout& layout, const ui::Rect& area, const ui::Rect& screen) {
  const WorkspaceHost host(nullptr);  // tab widths move no body
  const auto plan = dock::plan_frame(layout, area, screen, dock_style(), host);
  if (!plan) return std::nullopt;
  const dock::PanelId canvas(panel_id(Panel::Canvas));
  for (const dock::BodyPlan& body : plan->bodies)
    if (body.panel == canvas) return body.rect;
  return std::nullopt;
}

std::optional<float> canvas_width(const dock::Layout& layout, const ui::Rect& area, const ui::Rect& screen) {
  const std::optional<ui::Rect> body = layout_canvas_body(layout, area, screen);
  return body ? std::optional(body->width()) : std::nullopt;
}

}  // namespace

dock::PanelPermissions WorkspaceHost::permissions(const dock::PanelId& panel) const {
  return policy_.permissions(panel);
}

std::string WorkspaceHost::title(const dock::PanelId& panel) const {
  auto p = panel_of(panel);
  return p.ok() ? std::string(i18n::tr(english_title(p.value()))) : panel;
}

ui::SizeLimits WorkspaceHost::limits(const dock::PanelId& panel) const {
  auto p = panel_of(panel);
  if (!p.ok()) return {};
  // The table is in points and grows with the interface's text. Unbounded
  // stays unbounded: a maximum scaled past it makes the limits invalid, and
  // the surface then draws nothing at all.
  const ui::SizeLimits l = panel_limits(p.value());
  const auto scaled = [](float v) { return v >= ui::kUnbounded ? v : std::min(ui_scale::px(v), ui::kUnbounded); };
  return {scaled(l.min_width), scaled(l.min_height), scaled(l.max_width), scaled(l.max_height)};
}

float WorkspaceHost::tab_text_width(const dock::PanelId& panel) const { return width_ ? width_(title(panel)) : 0; }

dock::DockStyle dock_style() {
  dock::DockStyle style;
  style.float_label = std::string(i18n::tr("Float panel"));
  style.close_label = std::string(i18n::tr("Close panel"));
  style.move_label = std::string(i18n::tr("Move to group"));
  style.overflow_label = std::string(i18n::tr("Panels"));
  style.resize_label = std::string(i18n::tr("Resize panels"));
  style.window_resize_label = std::string(i18n::tr("Resize panel window"));
  // The surface's sizes grow with the interface's text.
  style.font_size = ui_scale::px(style.font_size);
  style.border_width = ui_scale::px(style.border_width);
  style.header_height = ui_scale::px(style.header_height);
  style.gap = ui_scale::px(style.gap);
  style.min_panel_size = ui_scale::px(kMinPanelSize);
  return style;
}

std::optional<std::string> repair_workspace(DockState& state) {
  Status checked = state.workspace.validate();
  if (checked.ok()) checked = sync_panels(state.workspace, state);
  if (checked.ok()) return std::nullopt;
  state.workspace = default_layout();
  (void)sync_panels(state.workspace, state);  // the default always holds the document view
  return "Panel layout could not be restored: " + checked.error();
}

dock::Layout shown_layout(const Workspace& workspace, bool document_open) {
  dock::Layout shown = workspace.layout;
  const dock::PanelId inspector(panel_id(Panel::Inspector));
  if (!document_open && shown.contains(inspector)) (void)shown.apply(dock::action::Close{inspector}, WorkspacePolicy{});
  return shown;
}

float usable_page_width(const ui::Rect& screen) { return std::max(0.4f * screen.width(), ui_scale::px(320)); }

dock::Layout roomy_layout(const DockState& state, bool document_open, const ui::Rect& area, const ui::Rect& screen) {
  dock::Layout shown = shown_layout(state.workspace, document_open);
  const float usable = usable_page_width(screen);
  for (const Panel side : {Panel::Tools, Panel::Inspector}) {
    if (side == state.asked) continue;
    const std::optional<float> width = canvas_width(shown, area, screen);
    if (!width || *width >= usable) break;
    dock::Layout without = shown;
    if (!without.contains(dock::PanelId(panel_id(side))) ||
        !without.apply(dock::action::Close{dock::PanelId(panel_id(side))}, WorkspacePolicy{}))
      continue;
    // A floating panel takes no room from the page: it stays.
    if (canvas_width(without, area, screen) > width) shown = std::move(without);
  }
  return shown;
}

std::vector<std::string> apply_surface_actions(DockState& state, const dock::Layout& shown,
                                               const std::vector<dock::Action>& actions) {
  std::vector<std::string> notices;
  for (dock::Action a : actions) {
    if (auto* resize = std::get_if<dock::action::ResizeSplit>(&a); resize && shown != state.workspace.layout) {
      std::optional<std::vector<bool>> path = map_split_path(state.workspace, shown, resize->path);
      if (!path) continue;
      resize->path = std::move(*path);
    }
    auto reply = apply_dock_layout(state, false, dock::Json{{"action", dock::Json(dock::to_json(a))}});
    if (!reply.ok()) notices.push_back("Panel move was not applied: " + reply.error());
  }
  return notices;
}

std::optional<ui::Rect> canvas_body(const DockState& state, bool document_open, const ui::Rect& area,
                                    const ui::Rect& screen) {
  DockState copy = state;
  (void)repair_workspace(copy);
  return layout_canvas_body(roomy_layout(copy, document_open, area, screen), area, screen);
}

}  // namespace vl::desktop::docking
