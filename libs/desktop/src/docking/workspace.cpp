/*
 * Keeps the panel arrangement and the remembered places of closed panels consistent while panels
 * are moved, closed and brought back. The changing methods work on a copy, validate it and only
 * then assign it, so a refused change leaves the workspace as it was. Closing a panel records its
 * location in hidden; showing it again tries that location first and falls back to a split beside
 * the document view. Validation refuses a panel that is both in the layout and in hidden.
 */
#include "desktop/docking/workspace.hpp"

#include <algorithm>
#include <unordered_set>

#include "base/overloaded.hpp"

namespace vl::desktop::docking {
namespace {

using dock::DockError;

base::Err<std::string> fail(std::string_view text) { return base::err(std::string(text)); }
base::Err<std::string> fail(DockError e) { return fail(dock::message(e)); }

const dock::PanelId& canvas_id() {
  static const dock::PanelId id(panel_id(Panel::Canvas));
  return id;
}

dock::Zone side_of(Panel p) { return p == Panel::Tools ? dock::Zone::Left : dock::Zone::Right; }

// A split into the Center zone does not count, nor does any placement that is not a split.
// Validation uses this to refuse a remembered location that would put a panel over the document
// view.
bool is_side(const dock::Placement& p) {
  const auto* split = std::get_if<dock::SplitPlacement>(&p);
  return split && split->zone != dock::Zone::Center;
}

void forget(std::vector<std::pair<Panel, dock::Location>>& hidden, Panel panel) {
  std::erase_if(hidden, [&](const auto& entry) { return entry.first == panel; });
}

// The document view alone in its tab group and never in a stack.
Status check_tree(const dock::Layout& layout) {
  // An empty tree passes here because validate has by then required the canvas to be in the layout
  // and not floating.
  if (!layout.root) return base::ok_status<std::string>();
  std::vector<const dock::Node*> work{&*layout.root};
  while (!work.empty()) {
    const dock::Node* node = work.back();
    work.pop_back();
    if (const auto* split = std::get_if<dock::Split>(&node->value)) {
      work.push_back(&*split->first);
      work.push_back(&*split->second);
    } else if (const auto* tabs = std::get_if<dock::Tabs>(&node->value)) {
      const bool holds = std::find(tabs->panels.begin(), tabs->panels.end(), canvas_id()) != tabs->panels.end();
      if (holds && tabs->panels.size() > 1) return fail("The document view cannot share a tab group");
    } else {
      for (const dock::StackEntry& e : std::get<dock::Stack>(node->value).entries)
        if (e.panel == canvas_id()) return fail("The document view cannot be collapsed");
    }
  }
  return base::ok_status<std::string>();
}

}  // namespace

std::string_view panel_id(Panel p) {
  switch (p) {
    case Panel::Canvas: return "canvas";
    case Panel::Tools: return "tools";
    case Panel::Inspector: return "inspector";
  }
  return "canvas";
}

base::Result<Panel, std::string> panel_of(std::string_view text) {
  // The match is exact and case-sensitive: "Tools" is an unknown panel.
  for (Panel p : kPanels)
    if (panel_id(p) == text) return p;
  return base::err("Unknown panel: " + std::string(text));
}

dock::PanelPermissions WorkspacePolicy::permissions(const dock::PanelId& panel) const {
  if (panel == canvas_id()) return {false, false, false, false};
  return {};
}

ui::SizeLimits panel_limits(Panel p) {
  switch (p) {
    case Panel::Canvas: return {160, 160, 1000000, 1000000};
    case Panel::Tools: return {240, 120, 520, 1000000};
    case Panel::Inspector: return {260, 120, 520, 1000000};
  }
  return {};
}

// Two nested splits: tools keep 272 on the left, and the rest is split again with 330 kept for the
// inspector on the right. At a width of 1200 the canvas gets 1200 - 272 - 330 = 598, before any
// dividers. Nothing starts floating or hidden.
Workspace default_layout() {
  auto tabs = [](Panel p) { return dock::Node{dock::Tabs{{dock::PanelId(panel_id(p))}, 0}}; };
  dock::Node right{dock::Split{ui::SplitAxis::Horizontal, ui::SplitSize::fixed_second(330), tabs(Panel::Canvas),
                               tabs(Panel::Inspector)}};
  dock::Node root{
      dock::Split{ui::SplitAxis::Horizontal, ui::SplitSize::fixed_first(272), tabs(Panel::Tools), std::move(right)}};
  return Workspace{dock::Layout{std::move(root), {}}, {}};
}

// The order matters: the layout itself is checked first, then the canvas rules, and last each
// hidden entry, which costs a copy of the whole layout. The size limit on hidden keeps the number
// of those copies small.
Status Workspace::validate() const {
  if (auto valid = layout.is_valid(); !valid) return fail(valid.error());
  if (!layout.contains(canvas_id()) || hidden.size() > 3)
    return fail("The panel layout must contain its document view and bounded hidden panels");
  for (const dock::Floating& f : layout.floating)
    if (std::find(f.panels.begin(), f.panels.end(), canvas_id()) != f.panels.end())
      return fail("The document view cannot float");
  VL_CHECK(check_tree(layout));
  std::unordered_set<Panel> seen;
  for (const auto& [panel, location] : hidden) {
    if (panel == Panel::Canvas || layout.contains(dock::PanelId(panel_id(panel))) || !seen.insert(panel).second)
      return fail("A hidden panel has an invalid or duplicate identity");
    // A location without an anchor compares unequal to the canvas and passes this test.
    if (location.anchor == canvas_id() && !is_side(location.placement))
      return fail("A hidden panel cannot restore over the document view");
    dock::Layout trial = layout;
    // The location is tried out on a copy. A missing destination is accepted, since the anchor may
    // have been closed after this panel was; set_panel_visible then uses its fallback. Other
    // errors mean the location could not be used and fail the check.
    if (auto restored = trial.restore(dock::PanelId(panel_id(panel)), location);
        !restored && restored.error() != DockError::DestinationMissing)
      return fail(restored.error());
  }
  return base::ok_status<std::string>();
}

// Refuses to start from an invalid workspace, and brings hidden into line with the action before
// the layout is changed. Closing the canvas cannot succeed, as the final check needs it in the
// layout.
Status Workspace::apply_action(const dock::Action& action) {
  VL_CHECK(validate());
  Workspace copy = *this;
  auto forget_panel = [&](const dock::PanelId& id) -> Status {
    // An id that names no known panel is passed over here and left for the layout's apply and the
    // final validation to judge.
    if (auto p = panel_of(id)) forget(copy.hidden, *p);
    return base::ok_status<std::string>();
  };
  if (const auto* close = std::get_if<dock::action::Close>(&action)) {
    // The location has to be read before the close is applied, because afterwards the panel has no
    // place to remember.
    auto location = layout.location_of(close->panel);
    if (!location) return fail(location.error());
    VL_TRY(Panel panel, panel_of(close->panel));
    forget(copy.hidden, panel);
    copy.hidden.emplace_back(panel, std::move(location).value());
  } else if (const auto* open = std::get_if<dock::action::Open>(&action)) {
    VL_CHECK(forget_panel(open->panel));
  } else if (const auto* open_at = std::get_if<dock::action::OpenAt>(&action)) {
    VL_CHECK(forget_panel(open_at->panel));
  }
  if (auto applied = copy.layout.apply(action, WorkspacePolicy{}); !applied) return fail(applied.error());
  VL_CHECK(copy.validate());
  *this = std::move(copy);
  return base::ok_status<std::string>();
}

// Asking for the state the panel is already in succeeds without any change or validation. Hiding
// goes through apply_action so that the location is remembered.
Status Workspace::set_panel_visible(Panel panel, bool visible) {
  const dock::PanelId id(panel_id(panel));
  if (!visible) {
    if (!layout.contains(id)) return base::ok_status<std::string>();
    return apply_action(dock::action::Close{id});
  }
  if (layout.contains(id)) return base::ok_status<std::string>();
  VL_CHECK(validate());
  Workspace copy = *this;
  std::optional<dock::Location> remembered;
  for (const auto& [p, location] : copy.hidden)
    if (p == panel) {
      remembered = location;
      break;
    }
  // The entry goes before the panel returns to the layout; left in place, it would make the final
  // validation fail. The location was copied out above for this reason.
  forget(copy.hidden, panel);
  // The panel was floating with an anchor that may since have been docked or closed. If no
  // floating group holds that anchor now, it is dropped and the placement reset, so the panel is
  // not tied to a group that no longer floats.
  if (remembered && remembered->floating && remembered->anchor) {
    const auto& anchor = *remembered->anchor;
    const bool floats = std::any_of(copy.layout.floating.begin(), copy.layout.floating.end(), [&](const auto& f) {
      return std::find(f.panels.begin(), f.panels.end(), anchor) != f.panels.end();
    });
    if (!floats) {
      remembered->anchor.reset();
      remembered->placement = dock::TabPlacement{};
    }
  }
  // Reached with no remembered location or one that cannot be restored. The canvas is a sure
  // anchor, since validate has just confirmed that it is in the layout and docked.
  if (!remembered || !copy.layout.restore(id, *remembered)) {
    auto opened = copy.layout.apply(dock::action::OpenAt{id, canvas_id(), dock::SplitPlacement{side_of(panel)}},
                                    WorkspacePolicy{});
    if (!opened) return fail(opened.error());
  }
  VL_CHECK(copy.validate());
  *this = std::move(copy);
  return base::ok_status<std::string>();
}

}  // namespace vl::desktop::docking
