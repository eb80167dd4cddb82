// The workspace's stored and sent form: {"layout": layout, "hidden":
// [[panel id, location], ...]}, or the same two values as an array.
#include "desktop/docking/workspace.hpp"

namespace vl::desktop::docking {
namespace {

using dock::Json;

base::Err<std::string> fail(std::string text) { return base::err(std::move(text)); }

// Turns the layout reader's error into its plain message and adds the check on panel names, so a
// well-formed layout with an unknown panel is refused as a whole.
base::Result<dock::Layout, std::string> read_layout(const Json& value) {
  auto layout = dock::read_layout(value);
  if (!layout) return fail(layout.error().message);
  // Only the three panels of the window may appear.
  for (const dock::PanelId& p : layout->panels()) {
    if (auto known = panel_of(p); !known) return fail(known.error());
  }
  return std::move(layout).value();
}

base::Result<std::vector<std::pair<Panel, dock::Location>>, std::string> read_hidden(const Json& value) {
  if (!value.is_array()) return fail("hidden panels must be an array");
  std::vector<std::pair<Panel, dock::Location>> out;
  for (const Json& entry : value) {
    // Must come before entry[0] and entry[1] are read, as neither may exist in a shorter array.
    if (!entry.is_array() || entry.size() != 2) return fail("a hidden panel must be [panel, location]");
    // Keeps get<std::string>() from being called on a value of another type.
    if (!entry[0].is_string()) return fail("a hidden panel's id must be a string");
    VL_TRY(Panel panel, panel_of(entry[0].get<std::string>()));
    auto location = dock::read_location(entry[1]);
    if (!location) return fail(location.error().message);
    out.emplace_back(panel, std::move(location).value());
  }
  return out;
}

}  // namespace

// Writes the object form only; the array form is just accepted on reading. The hidden list starts
// as an explicit array so that a workspace without hidden panels still writes [], which
// read_hidden requires.
dock::OrderedJson to_json(const Workspace& w) {
  dock::OrderedJson hidden = dock::OrderedJson::array();
  for (const auto& [panel, location] : w.hidden)
    hidden.push_back(dock::OrderedJson::array({std::string(panel_id(panel)), dock::to_json(location)}));
  dock::OrderedJson out = dock::OrderedJson::object();
  out["layout"] = dock::to_json(w.layout);
  out["hidden"] = std::move(hidden);
  return out;
}

// Starts from default_layout, so a part that is left out keeps its default: {} and [] both give
// the default workspace. An array of three or more values is refused, as is any other type. Form
// and panel names are checked here; how layout and hidden fit together is for Workspace::validate
// to decide.
base::Result<Workspace, std::string> read_workspace(const Json& value) {
  Workspace w = default_layout();
  const Json* layout = nullptr;
  const Json* hidden = nullptr;
  if (value.is_object()) {
    if (auto it = value.find("layout"); it != value.end()) layout = &*it;
    if (auto it = value.find("hidden"); it != value.end()) hidden = &*it;
  } else if (value.is_array() && value.size() <= 2) {
    if (value.size() > 0) layout = &value[0];
    if (value.size() > 1) hidden = &value[1];
  } else {
    return fail("the workspace must be an object or [layout, hidden]");
  }
  if (layout) {
    VL_TRY(w.layout, read_layout(*layout));
  }
  if (hidden) {
    VL_TRY(w.hidden, read_hidden(*hidden));
  }
  return w;
}

}  // namespace vl::desktop::docking
