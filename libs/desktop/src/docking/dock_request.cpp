/*
 * Carries out layout requests written in JSON. A request holds either a ready "action" or an
 * "operation" name with its own keys, which are checked here and turned into the same kind of
 * action for the workspace to apply. The open panels are known twice, as app flags and as panels
 * in the layout: sync_panels carries the flags into the layout and sync_app_flags carries the
 * result back. apply_dock_layout puts both around a request and works on a copy, so a refused
 * request leaves flags and layout as they were.
 */
#include "desktop/docking/dock_control.hpp"

#include <algorithm>
#include <cmath>

namespace vl::desktop::docking {
namespace {

using dock::Json;
namespace action = dock::action;

base::Err<std::string> fail(std::string text) { return base::err(std::move(text)); }

// Keys are looked up only in objects.
const Json* member(const Json& request, const char* key) {
  if (!request.is_object()) return nullptr;
  auto it = request.find(key);
  // Null means the key is absent. A key that holds a JSON null gives a real pointer, and "before"
  // and "height" rely on that difference.
  return it == request.end() ? nullptr : &*it;
}

base::Result<dock::PanelId, std::string> named_panel(const Json* value, const char* missing) {
  if (!value || !value->is_string()) return fail(missing);
  VL_TRY(Panel p, panel_of(value->get<std::string>()));
  // The ID is built again from the enum value, so what goes on is the program's own name for the
  // panel and not the request's text.
  return dock::PanelId(panel_id(p));
}

bool bounded(const Json& v) {
  if (!v.is_number()) return false;
  // Checked as a double, before the value is narrowed to float. The limit itself passes and so do
  // negative positions: -1000000 is accepted, 1000001 is not.
  const double d = v.get<double>();
  return std::isfinite(d) && std::fabs(d) <= 1000000;
}

base::Result<dock::FloatRect, std::string> read_rect(const Json* value) {
  if (!value || !value->is_array() || value->size() != 4) return fail("rect must be [x,y,width,height]");
  dock::FloatRect r{};
  for (std::size_t i = 0; i < 4; ++i) {
    if (!bounded((*value)[i])) return fail("rect values must be finite and bounded");
    r[i] = static_cast<float>((*value)[i].get<double>());
  }
  return r;
}

base::Result<dock::Placement, std::string> read_move_placement(const Json& request) {
  static constexpr std::pair<const char*, dock::Zone> kZones[] = {{"center", dock::Zone::Center},
                                                                  {"left", dock::Zone::Left},
                                                                  {"right", dock::Zone::Right},
                                                                  {"top", dock::Zone::Top},
                                                                  {"bottom", dock::Zone::Bottom}};
  // A request without a zone means the center, while an unknown zone name is refused.
  dock::Zone zone = dock::Zone::Center;
  if (const Json* z = member(request, "zone"); z && z->is_string()) {
    const std::string name = z->get<std::string>();
    auto it = std::find_if(std::begin(kZones), std::end(kZones), [&](const auto& k) { return name == k.first; });
    if (it == std::end(kZones)) return fail("zone must be center, left, right, top or bottom");
    zone = it->second;
  }
  const Json* before = member(request, "before");
  // "before" has three cases. Absent, the move is a split placement with the zone, center
  // included; null, a tab placement that names no panel; a panel ID, a tab placement that names
  // it. With either of the last two, a zone such as "left" is refused.
  if (!before) return dock::Placement{dock::SplitPlacement{zone}};
  if (zone != dock::Zone::Center) return fail("before only applies to a center move");
  if (before->is_null()) return dock::Placement{dock::TabPlacement{}};
  VL_TRY(dock::PanelId panel, named_panel(before, "before must be a panel ID or null"));
  return dock::Placement{dock::TabPlacement{panel}};
}

}  // namespace

Status dock_request(Workspace& workspace, const Json& request) {
  // A workspace that is already invalid is refused before the request is looked at, so the error
  // is not blamed on the request.
  VL_CHECK(workspace.validate());
  // When both keys are present the action wins and the operation is not read.
  if (const Json* a = member(request, "action")) {
    auto parsed = dock::read_action(*a);
    if (!parsed) return fail(parsed.error().message);
    return workspace.apply_action(*parsed);
  }
  const Json* op = member(request, "operation");
  if (!op || !op->is_string()) return fail("operation is required");
  const std::string operation = op->get<std::string>();
  // Handled ahead of the panel lookup because a split is named by its path and has no panel of its
  // own. An empty path passes this check as a list with no steps.
  if (operation == "resizeSplit") {
    const Json* path = member(request, "path");
    if (!path) return fail("path is required");
    if (!path->is_array()) return fail("path must be a list of booleans");
    std::vector<bool> steps;
    for (const Json& step : *path) {
      if (!step.is_boolean()) return fail("path must be a list of booleans");
      steps.push_back(step.get<bool>());
    }
    const Json* size = member(request, "size");
    if (!size) return fail("size is required");
    auto parsed = dock::read_split_size(*size);
    if (!parsed) return fail(parsed.error().message);
    return workspace.apply_action(action::ResizeSplit{std::move(steps), *parsed});
  }
  VL_TRY(dock::PanelId panel, named_panel(member(request, "panel"), "panel is required"));
  if (operation == "open") {
    VL_TRY(Panel p, panel_of(panel));
    // Two steps, so that opening a panel the layout already holds still activates it. If it cannot
    // be made visible, the activation is not tried.
    VL_CHECK(workspace.set_panel_visible(p, true));
    return workspace.apply_action(action::Activate{panel});
  }
  if (operation == "close") return workspace.apply_action(action::Close{panel});
  if (operation == "activate") return workspace.apply_action(action::Activate{panel});
  if (operation == "setStackOpen") {
    const Json* open = member(request, "open");
    if (!open || !open->is_boolean()) return fail("open must be a boolean");
    return workspace.apply_action(action::SetStackOpen{panel, open->get<bool>()});
  }
  if (operation == "resizeStack") {
    const Json* height = member(request, "height");
    if (!height) return fail("height is required");
    // A null height is passed on as no value, which differs from 0, a valid height. A missing key
    // is an error.
    std::optional<float> h;
    if (!height->is_null()) {
      if (!height->is_number() || !std::isfinite(height->get<double>()) || height->get<double>() < 0 ||
          height->get<double>() > 1000000)
        return fail("height must be finite and bounded");
      h = static_cast<float>(height->get<double>());
    }
    return workspace.apply_action(action::ResizeStack{panel, h});
  }
  // Both operations take the same rectangle and differ in the action made from it.
  if (operation == "float" || operation == "moveFloating") {
    VL_TRY(dock::FloatRect rect, read_rect(member(request, "rect")));
    if (operation == "float") return workspace.apply_action(action::Float{panel, rect});
    return workspace.apply_action(action::MoveFloating{panel, rect});
  }
  if (operation == "move") {
    VL_TRY(dock::PanelId target, named_panel(member(request, "target"), "target is required"));
    VL_TRY(dock::Placement placement, read_move_placement(request));
    return workspace.apply_action(action::Move{panel, target, placement});
  }
  // Reached after the panel was read, so an unknown operation without a panel reports the missing
  // panel first.
  return fail(
      "operation must be open, close, activate, float, move, moveFloating, resizeSplit, setStackOpen or resizeStack");
}

Status sync_panels(Workspace& workspace, const DockState& flags) {
  VL_CHECK(workspace.set_panel_visible(Panel::Tools, flags.tools_open));
  return workspace.set_panel_visible(Panel::Inspector, flags.right_panel.has_value());
}

void sync_app_flags(DockState& flags, const Workspace& workspace) {
  flags.tools_open = workspace.layout.contains(dock::PanelId(panel_id(Panel::Tools)));
  const bool inspector = workspace.layout.contains(dock::PanelId(panel_id(Panel::Inspector)));
  // The layout knows that the inspector is there but not which page it shows. A page already
  // chosen is kept; without one it opens on the comments.
  if (inspector && !flags.right_panel) flags.right_panel = RightPanel::Comments;
  if (!inspector && flags.right_panel) flags.right_panel.reset();
}

base::Result<Json, std::string> apply_dock_layout(DockState& state, bool reset, const Json& request) {
  Workspace copy = state.workspace;
  if (reset) {
    copy = default_layout();
    // A reset keeps the inspector as its flag says. The tools panel is not carried over:
    // tools_open takes whatever the default layout holds.
    VL_CHECK(copy.set_panel_visible(Panel::Inspector, state.right_panel.has_value()));
  } else {
    // The flags may have changed since the last request, so the copy is brought in step first and
    // the request meets the panels they call for.
    VL_CHECK(sync_panels(copy, state));
    VL_CHECK(dock_request(copy, request));
  }
  // Past the last check that can fail. The flags are read from the copy before the move below
  // empties it.
  sync_app_flags(state, copy);
  state.workspace = std::move(copy);
  return Json{{"docking", Json(to_json(state.workspace))}};
}

}  // namespace vl::desktop::docking
