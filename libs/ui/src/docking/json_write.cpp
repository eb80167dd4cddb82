/*
 * Turns the docking model's trees, locations and actions into JSON values for a caller to store or
 * send. A to_json overload builds its object key by key, and nested parts go through the other
 * overloads, so a Layout descends through its root Node into splits, tabs and stack entries.
 * Variant types and SplitSize are wrapped by tagged under the name of the alternative they hold,
 * while plain structs are written bare. Absent optionals become null instead of being left out, so
 * an object's set of keys does not depend on its data. Nothing here checks the model or keeps
 * state.
 */
#include "ui/docking/json.hpp"

#include <charconv>
#include <cstdlib>

#include "base/overloaded.hpp"

namespace vl::ui::docking {
namespace {

// The shortest decimal that reads back as f, so 0.3f is written 0.3.
double widen(float f) {
  // to_chars writes no terminator, so one byte is held back for the one strtod needs.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 1, f);
  // If the text did not fit, the plain float-to-double conversion is used, which keeps the value
  // but may print with extra digits.
  if (ec != std::errc{}) return f;
  *end = '\0';
  // Reading the short text as a double drops the float's rounding tail: 0.3f converted directly
  // would be about 0.3000000119, while the text "0.3" gives the double that prints as 0.3.
  return std::strtod(buf, nullptr);
}

OrderedJson number(float f) { return widen(f); }
// An empty optional gives an explicit null, which stays distinct from a stored 0.
OrderedJson optional_number(std::optional<float> f) { return f ? number(*f) : OrderedJson(nullptr); }
OrderedJson optional_panel(const std::optional<PanelId>& p) { return p ? OrderedJson(*p) : OrderedJson(nullptr); }

OrderedJson rect(const FloatRect& r) {
  // The four numbers keep FloatRect's own order, which the surface code fills as left, top, width,
  // height.
  return OrderedJson::array({number(r[0]), number(r[1]), number(r[2]), number(r[3])});
}

// Wraps a value in an object with one key, so a reader can tell which alternative it holds: a
// ratio of 0.5 becomes {"Ratio": 0.5}.
OrderedJson tagged(std::string_view name, OrderedJson value) {
  OrderedJson out = OrderedJson::object();
  out[std::string(name)] = std::move(value);
  return out;
}

OrderedJson panels(const std::vector<PanelId>& list) { return OrderedJson(list); }

}  // namespace

// Any axis other than Horizontal is written as "Vertical", so a further axis value would need its
// own case here.
OrderedJson to_json(SplitAxis axis) { return axis == SplitAxis::Horizontal ? "Horizontal" : "Vertical"; }

// The tag carries the meaning of the payload: the same number is a share under "Ratio" and a
// length under either fixed kind.
OrderedJson to_json(SplitSize size) {
  switch (size.kind) {
    case SplitSize::Kind::Ratio: return tagged("Ratio", number(size.payload));
    case SplitSize::Kind::FixedFirst: return tagged("FixedFirst", number(size.payload));
    case SplitSize::Kind::FixedSecond: return tagged("FixedSecond", number(size.payload));
  }
  // Reached only when kind holds none of the three values handled above.
  return nullptr;
}

OrderedJson to_json(Zone zone) {
  // The zone's numeric value is the index, so the names have to stay in the order of the
  // enumerators, and a new zone needs a name at its own position.
  static constexpr const char* kNames[] = {"Center", "Left", "Right", "Top", "Bottom"};
  return kNames[static_cast<int>(zone)];
}

// Recurses through both children of a split, so nesting in the JSON mirrors the tree and the call
// depth equals the tree depth. Both child pointers are dereferenced without a test, so a Split
// must own two nodes. A single group holding panel "a" becomes {"Tabs": {"panels": ["a"],
// "active": 0}}.
OrderedJson to_json(const Node& node) {
  return std::visit(base::Overloaded{
                        [](const Split& s) {
                          OrderedJson f = OrderedJson::object();
                          f["axis"] = to_json(s.axis);
                          f["size"] = to_json(s.size);
                          f["first"] = to_json(*s.first);
                          f["second"] = to_json(*s.second);
                          return tagged("Split", std::move(f));
                        },
                        [](const Tabs& t) {
                          OrderedJson f = OrderedJson::object();
                          f["panels"] = panels(t.panels);
                          f["active"] = t.active;
                          return tagged("Tabs", std::move(f));
                        },
                        [](const Stack& s) {
                          // Starting from array() makes a stack without entries come out as [] and
                          // not as null.
                          OrderedJson entries = OrderedJson::array();
                          for (const StackEntry& e : s.entries) entries.push_back(to_json(e));
                          OrderedJson f = OrderedJson::object();
                          f["entries"] = std::move(entries);
                          return tagged("Stack", std::move(f));
                        },
                    },
                    node.value);
}

// An entry is a plain struct, not an alternative of a variant, so it gets no tag. A null height
// means that the entry has none set.
OrderedJson to_json(const StackEntry& e) {
  OrderedJson f = OrderedJson::object();
  f["panel"] = e.panel;
  f["open"] = e.open;
  f["height"] = optional_number(e.height);
  return f;
}

OrderedJson to_json(const Floating& g) {
  OrderedJson f = OrderedJson::object();
  f["panels"] = panels(g.panels);
  f["active"] = g.active;
  f["rect"] = rect(g.rect);
  return f;
}

OrderedJson to_json(const Layout& l) {
  OrderedJson f = OrderedJson::object();
  // A null root says that nothing is docked, and floating groups can still follow it.
  f["root"] = l.root ? to_json(*l.root) : OrderedJson(nullptr);
  OrderedJson groups = OrderedJson::array();
  for (const Floating& g : l.floating) groups.push_back(to_json(g));
  f["floating"] = std::move(groups);
  return f;
}

// A tab placement becomes {"Tab": {"before": ...}}, where null means no panel is named to stand
// after the new one. A split placement holds just the zone name, as in {"Split": "Left"}.
OrderedJson to_json(const Placement& p) {
  return std::visit(base::Overloaded{
                        [](const TabPlacement& t) {
                          OrderedJson f = OrderedJson::object();
                          f["before"] = optional_panel(t.before);
                          return tagged("Tab", std::move(f));
                        },
                        [](const SplitPlacement& s) { return tagged("Split", to_json(s.zone)); },
                    },
                    p);
}

// Writes all six keys whatever the location holds. The null ones matter to restore: no floating
// rect means the panel was docked, and no anchor means it stood alone.
OrderedJson to_json(const Location& l) {
  OrderedJson f = OrderedJson::object();
  f["floating"] = l.floating ? rect(*l.floating) : OrderedJson(nullptr);
  f["anchor"] = optional_panel(l.anchor);
  f["placement"] = to_json(l.placement);
  f["size"] = l.size ? to_json(*l.size) : OrderedJson(nullptr);
  // The stack state is a two-element array of open flag and height, so an open entry without a
  // height is [true, null].
  f["stack"] = l.stack ? OrderedJson::array({l.stack->first, optional_number(l.stack->second)}) : OrderedJson(nullptr);
  f["sibling"] = panels(l.sibling);
  return f;
}

// Each lambda fills f through its reference capture and returns the action's name. std::visit
// needs one common return type, which the string literals give by decaying to const char*. The
// visit has to finish before f is moved into the tagged result, so the two steps stay separate.
OrderedJson to_json(const Action& a) {
  OrderedJson f = OrderedJson::object();
  const char* name = std::visit(base::Overloaded{
                                    [&](const action::Move& m) {
                                      f["panel"] = m.panel;
                                      f["anchor"] = m.anchor;
                                      f["placement"] = to_json(m.placement);
                                      return "Move";
                                    },
                                    [&](const action::Float& m) {
                                      f["panel"] = m.panel;
                                      f["rect"] = rect(m.rect);
                                      return "Float";
                                    },
                                    [&](const action::Close& m) {
                                      f["panel"] = m.panel;
                                      return "Close";
                                    },
                                    [&](const action::Activate& m) {
                                      f["panel"] = m.panel;
                                      return "Activate";
                                    },
                                    [&](const action::Open& m) {
                                      f["panel"] = m.panel;
                                      f["anchor"] = optional_panel(m.anchor);
                                      return "Open";
                                    },
                                    [&](const action::OpenAt& m) {
                                      f["panel"] = m.panel;
                                      f["anchor"] = m.anchor;
                                      f["placement"] = to_json(m.placement);
                                      return "OpenAt";
                                    },
                                    [&](const action::MoveFloating& m) {
                                      f["panel"] = m.panel;
                                      f["rect"] = rect(m.rect);
                                      return "MoveFloating";
                                    },
                                    [&](const action::ResizeSplit& m) {
                                      OrderedJson path = OrderedJson::array();
                                      // The path is written as a list of booleans, and an empty
                                      // path gives [].
                                      for (bool b : m.path) path.push_back(b);
                                      f["path"] = std::move(path);
                                      f["size"] = to_json(m.size);
                                      return "ResizeSplit";
                                    },
                                    [&](const action::SetStackOpen& m) {
                                      f["panel"] = m.panel;
                                      f["open"] = m.open;
                                      return "SetStackOpen";
                                    },
                                    [&](const action::ResizeStack& m) {
                                      f["panel"] = m.panel;
                                      // A null height is kept in the output, so an action that
                                      // clears the height differs from one that sets it.
                                      f["height"] = optional_number(m.height);
                                      return "ResizeStack";
                                    },
                                },
                                a);
  return tagged(name, std::move(f));
}

}  // namespace vl::ui::docking
