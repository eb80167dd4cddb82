// ui.inspect, ui.click and ui.focus by widget: the accessibility tree of
// the last frame, walked depth first, and action requests aimed at one
// widget.
#include <algorithm>
#include <cctype>
#include <optional>

#include "base/ascii.hpp"
#include "desktop/control/methods.hpp"

namespace vl::desktop::control {
namespace {

std::string lower(std::string_view text) { return base::ascii_lower(text); }

// Optional parts are left out when the node lacks them, and "focused" is written only when true,
// so a client has to read an absent member as not set rather than expect null or false.
Json widget_json(const a11y::Node& node, std::size_t depth, bool focused) {
  Json widget = Json::object();
  widget["id"] = node.id;
  widget["role"] = node.role;
  widget["depth"] = depth;
  widget["enabled"] = !node.disabled;
  widget["clickable"] = node.clickable;
  widget["focusable"] = node.focusable;
  if (node.label) widget["label"] = *node.label;
  if (node.value) widget["value"] = *node.value;
  if (node.description) widget["description"] = *node.description;
  if (node.rect) widget["rect"] = Json::array({(*node.rect)[0], (*node.rect)[1], (*node.rect)[2], (*node.rect)[3]});
  if (node.toggled) widget["toggled"] = *node.toggled;
  if (node.selected) widget["selected"] = *node.selected;
  if (focused) widget["focused"] = true;
  return widget;
}

// A widget id: a non-negative integer, or a string of decimal digits.
std::optional<a11y::NodeId> widget_id(const Json& value) {
  // The JSON library keeps unsigned and signed integers apart, so both kinds are tested. A
  // negative number such as -1 passes neither test and ends as no id.
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) return value.get<std::uint64_t>();
  if (value.is_string()) {
    const std::string text = value.get<std::string>();
    // Twenty digits is the length of the largest 64-bit value, 18446744073709551615. The digit
    // test also refuses "+5" and " 5", which std::stoull would take.
    if (text.empty() || text.size() > 20 || !std::all_of(text.begin(), text.end(), ::isdigit)) return std::nullopt;
    try {
      // A text of 20 digits can still be too large: 99999999999999999999 passes the checks above,
      // std::stoull throws out_of_range, and the result is no id.
      return std::stoull(text);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

Answer fail(std::string message) { return base::err(std::move(message)); }

// The node the "id" member names, or the method's error.
base::Result<const a11y::Node*, std::string> node_by_id(const a11y::Tree& tree, const Json& value,
                                                        std::string_view method) {
  const std::optional<a11y::NodeId> id = widget_id(value);
  if (!id) return base::err(std::string(method) + ": id must be a widget id from ui.inspect");
  const auto found = tree.nodes.find(*id);
  if (found == tree.nodes.end()) {
    return base::err(std::string(method) + ": no widget with id " + std::to_string(*id) +
                     " on screen (run ui.inspect again)");
  }
  // The pointer goes into the tree's own map. It holds only while the caller keeps the state
  // mutex, because output_hook assigns a new tree under that mutex every frame.
  return &found->second;
}

// Queues one batch holding one action and answers with the frames to wait: 1 batch gives 2 frames.
// enqueue_input takes the state mutex, so callers must have released it before they come here.
Outcome act_on(MethodContext& context, a11y::NodeId id, shell::WidgetActionKind kind, Json value) {
  const std::uint32_t frames = enqueue_input(context.state, {{shell::WidgetAction{kind, id}}});
  return AfterFrames{frames, std::move(value)};
}

}  // namespace

Outcome inspect(const Json& params, MethodContext& context) {
  std::optional<std::string> query;
  std::optional<std::string> role;
  std::optional<bool> focused;
  // Parameters of the wrong type are ignored, not refused: a limit of "10" or -1 leaves 500 in
  // force, and a query that is not a string filters nothing.
  std::uint64_t limit = 500;
  if (params.is_object()) {
    if (auto m = params.find("query"); m != params.end() && m->is_string()) query = lower(m->get<std::string>());
    if (auto m = params.find("role"); m != params.end() && m->is_string()) role = lower(m->get<std::string>());
    if (auto m = params.find("focused"); m != params.end() && m->is_boolean()) focused = m->get<bool>();
    if (auto m = params.find("limit");
        m != params.end() && (m->is_number_unsigned() || (m->is_number_integer() && m->get<std::int64_t>() >= 0))) {
      limit = m->get<std::uint64_t>();
    }
  }
  // Held for the whole walk, since the nodes below are references into the shared tree.
  std::lock_guard lock(context.state.mutex);
  const a11y::Tree& tree = context.state.tree;
  Json widgets = Json::array();
  std::uint64_t count = 0;
  // Ids still to visit with their depth, kept on an explicit stack so that a deep tree does not
  // recurse.
  std::vector<std::pair<a11y::NodeId, std::size_t>> stack;
  if (tree.root) stack.emplace_back(*tree.root, 0);
  while (!stack.empty()) {
    const auto [id, depth] = stack.back();
    stack.pop_back();
    const auto found = tree.nodes.find(id);
    // A child id with no node in the map is passed over, along with whatever might hang below it.
    if (found == tree.nodes.end()) continue;
    const a11y::Node& node = found->second;
    // Pushed last child first, so the first child is popped first: for children 2 and 3, widget 2
    // and everything below it come out before 3. This runs before the filters, so descendants of a
    // widget that is filtered out are still visited.
    for (auto child = node.children.rbegin(); child != node.children.rend(); ++child) {
      stack.emplace_back(*child, depth + 1);
    }
    // The root is walked but not listed, so reported depths start at 1.
    if (tree.root == id) continue;
    const bool is_focused = tree.focus == id;
    if (role && lower(node.role) != *role) continue;
    // Three cases: true lists only the focused widget, false only the others, and leaving it out
    // lists both.
    if (focused && *focused != is_focused) continue;
    if (query) {
      // The parts are joined by spaces into one text, so a query can span them: label "Zoom" with
      // value "100" is found by "zoom 100". An absent part counts as empty.
      const std::string text =
          lower(node.label.value_or("") + " " + node.value.value_or("") + " " + node.description.value_or(""));
      if (text.find(*query) == std::string::npos) continue;
    }
    // Counting goes on past the limit. With limit 2 and 5 matches the reply holds 2 widgets, count
    // 5 and truncated true; limit 0 gives the count alone.
    ++count;
    if (widgets.size() < limit) widgets.push_back(widget_json(node, depth, is_focused));
  }
  const bool truncated = widgets.size() < count;
  return Answer(Json{{"widgets", std::move(widgets)}, {"count", count}, {"truncated", truncated}});
}

// Picks the target in a fixed order: a point wins over an id, and an id over a label. A point
// becomes raw pointer events, while the other two become a Click action aimed at a widget of the
// last tree.
Outcome click(const Json& params, MethodContext& context) {
  const bool by_point = params.is_object() && params.contains("x") && params.contains("y") && params["x"].is_number() &&
                        params["y"].is_number();
  if (by_point) {
    auto button = parse_button(params, "ui.click");
    if (!button.ok()) return fail(button.error());
    const float x = params["x"].get<float>();
    const float y = params["y"].get<float>();
    // Each batch reaches the interface in a frame of its own, so move, press and release arrive in
    // that order over three frames and the reply waits for 4. The state mutex is not held yet, as
    // enqueue_input takes it.
    const std::uint32_t frames =
        enqueue_input(context.state, {{shell::PointerMoved{x, y}},
                                      {shell::PointerButtonEvent{x, y, button.value(), true, {}}},
                                      {shell::PointerButtonEvent{x, y, button.value(), false, {}}}});
    return AfterFrames{frames, Json{{"clicked", Json::array({params["x"], params["y"]})}}};
  }
  // A unique_lock, because it has to be given up before act_on while the search above that call
  // needs the tree to stay put.
  std::unique_lock lock(context.state.mutex);
  const a11y::Tree& tree = context.state.tree;
  const a11y::Node* node = nullptr;
  if (params.is_object() && params.contains("id")) {
    auto found = node_by_id(tree, params["id"], "ui.click");
    if (!found.ok()) return fail(found.error());
    node = found.value();
  } else if (params.is_object() && params.contains("label") && params["label"].is_string()) {
    const std::string label = params["label"].get<std::string>();
    // A role tells apart widgets that share a label (the Edit menu and the
    // Edit mode).
    std::optional<std::string> role;
    if (auto r = params.find("role"); r != params.end() && r->is_string()) role = lower(r->get<std::string>());
    std::vector<const a11y::Node*> matches;
    for (const auto& [id, candidate] : tree.nodes) {
      // The whole label is compared after lowering both sides: "edit" finds "Edit" but not "Edit
      // text".
      if (candidate.clickable && !candidate.disabled && candidate.label && lower(*candidate.label) == lower(label) &&
          (!role || lower(candidate.role) == *role)) {
        matches.push_back(&candidate);
      }
    }
    if (matches.empty()) {
      return fail("ui.click: no enabled clickable widget labelled " + json_quoted(label) +
                  " (try ui.inspect with query)");
    }
    // Several matches are refused instead of taking the first, since the map's order says nothing
    // about which widget was meant.
    if (matches.size() > 1) {
      return fail("ui.click: " + std::to_string(matches.size()) + " widgets are labelled " + json_quoted(label) +
                  "; click one by id or pass its role");
    }
    node = matches.front();
  } else {
    return fail("ui.click: pass id, label, or x and y");
  }
  // Only a widget given by id can be disabled here; the label search has left disabled ones out.
  if (node->disabled) {
    return fail("ui.click: widget " + std::to_string(node->id) + " (" + node->label.value_or("unlabelled") +
                ") is disabled");
  }
  // Copied while the lock is held. After the unlock a new frame may replace the tree, and node
  // must not be used any more.
  const a11y::NodeId id = node->id;
  const Json label = node->label ? Json(*node->label) : Json(nullptr);
  lock.unlock();
  return act_on(context, id, shell::WidgetActionKind::Click, Json{{"clicked", id}, {"label", label}});
}

Outcome focus(const Json& params, MethodContext& context) {
  if (auto checked = check_params(params, "ui.focus", {"id", "label"}); !checked.ok()) return fail(checked.error());
  std::unique_lock lock(context.state.mutex);
  const a11y::Tree& tree = context.state.tree;
  const bool has_id = params.contains("id");
  const bool has_label = params.contains("label");
  // Equal flags mean that both were given or neither was, and either case is refused.
  if (has_id == has_label || (has_label && !params["label"].is_string())) {
    return fail("ui.focus: pass exactly one widget id or label");
  }
  a11y::NodeId id = 0;
  if (has_label) {
    const std::string label = params["label"].get<std::string>();
    std::vector<a11y::NodeId> matches;
    // A node without a label compares unequal to every string, so not even an empty label picks an
    // unlabelled widget.
    for (const auto& [candidate_id, candidate] : tree.nodes) {
      // Unlike ui.click, the label must match exactly.
      if (candidate.focusable && !candidate.disabled && candidate.label == label) matches.push_back(candidate_id);
    }
    if (matches.empty()) return fail("ui.focus: no enabled focusable widget labelled " + json_quoted(label));
    if (matches.size() > 1) {
      return fail("ui.focus: " + std::to_string(matches.size()) + " widgets are labelled " + json_quoted(label) +
                  "; use a widget id");
    }
    id = matches.front();
  } else {
    auto found = node_by_id(tree, params["id"], "ui.focus");
    if (!found.ok()) return fail(found.error());
    id = found.value()->id;
  }
  // Label matches have passed these tests already, so the refusal below concerns widgets given by
  // id.
  const a11y::Node& node = tree.nodes.at(id);
  if (node.disabled || !node.focusable) {
    return fail("ui.focus: widget " + std::to_string(id) + " is disabled or not focusable");
  }
  lock.unlock();
  // The reply says that focus was requested: it waits for the frames but does not look at whether
  // the widget took the focus.
  return act_on(context, id, shell::WidgetActionKind::Focus, Json{{"focus_requested", id}});
}

}  // namespace vl::desktop::control
