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

std::vector<std::string> apply_surface_actions(DockState& state, const dock::Layout& shown, bool document_open,
                                               const std::vector<dock::Action>& actions) {
  std::vector<std::string> notices;
  for (dock::Action a : actions) {
    if (auto* resize = std::get_if<dock::action::ResizeSplit>(&a); resize && !document_open) {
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
  const WorkspaceHost host(nullptr);  // tab widths move no body
  const auto plan = dock::plan_frame(shown_layout(copy.workspace, document_open), area, screen, dock_style(), host);
  if (!plan) return std::nullopt;
  const dock::PanelId canvas(panel_id(Panel::Canvas));
  for (const dock::BodyPlan& body : plan->bodies)
    if (body.panel == canvas) return body.rect;
  return std::nullopt;
}

}  // namespace vl::desktop::docking
