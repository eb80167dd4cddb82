/*
 * Turns a form template, optional data and overrides into a tree of script nodes plus a flat list
 * of event scripts, and answers separately whether a template holds scripts at all. The build is
 * one depth-first descent sharing a single Walk, whose object counter, event list and truncated
 * flag run on from the root subform into the page areas, so the limits apply to the form as a
 * whole. A node's path is made from its parent's path before its children are visited, and is the
 * key for data, overrides and events. The yes-or-no check descends the template without data and
 * stops at the first match.
 */
#include "xfa/script_model.hpp"

#include <algorithm>

#include "base/utf8.hpp"
#include "xfa/limits.hpp"
#include "xfa/occurrences.hpp"
#include "xfa/som.hpp"

namespace vl::xfa::script {

namespace {

std::string presence_name(model::Presence presence) {
  switch (presence) {
    case model::Presence::Visible: return "visible";
    case model::Presence::Invisible: return "invisible";
    case model::Presence::Hidden: return "hidden";
    case model::Presence::Inactive: return "inactive";
  }
  // Reached when the value is none of the enumerators; the switch has no default, so a compiler
  // can warn about an enumerator added later.
  return "visible";
}

std::string access_name(model::Access access) {
  switch (access) {
    case model::Access::Open: return "open";
    case model::Access::ReadOnly: return "readOnly";
    case model::Access::Protected: return "protected";
    case model::Access::NonInteractive: return "nonInteractive";
  }
  return "open";
}

bool blank(const std::string& text) { return base::utf8::trim(text).empty(); }

std::string trimmed(std::string_view text) { return std::string(base::utf8::trim(text)); }

// Starts a node that occurs exactly once and is open. Presence is not set here, so callers must
// fill it in, and subforms overwrite the occurrence limits.
ScriptNode leaf(std::string name, std::string som, std::uint64_t index, NodeKind kind) {
  ScriptNode node;
  node.max_occurs = 1;
  node.name = std::move(name);
  node.som = std::move(som);
  node.access = "open";
  node.min_occurs = 1;
  node.index = index;
  node.kind = kind;
  return node;
}

struct Walk {
  // The three inputs are held by reference and must outlive the walk.
  const model::Template& form;
  const std::optional<data::DataNode>& data;
  const Overrides& overrides;
  std::vector<EventScript> events;
  std::uint64_t objects = 0;
  bool truncated = false;

  // Called before an object is built; false tells the caller to stop adding siblings. A form with
  // exactly kMaxScriptObjects objects is still complete, as the flag is set by the first request
  // past the limit.
  bool count_object() {
    if (objects >= kMaxScriptObjects) {
      truncated = true;
      return false;
    }
    ++objects;
    return true;
  }

  // An override is matched by the exact path, index included, and its text is passed on as it
  // stands, without a check against the known names.
  std::string presence_text(const std::string& path, model::Presence presence) const {
    const auto found = overrides.presence.find(path);
    return found != overrides.presence.end() ? found->second : presence_name(presence);
  }
  std::string access_text(const std::string& path, model::Access access) const {
    const auto found = overrides.access.find(path);
    return found != overrides.access.end() ? found->second : access_name(access);
  }

  void collect_events(const std::string& path, const std::vector<model::Script>& list) {
    // Tested once per object, so one object may take the list a little past.
    if (events.size() >= kMaxScripts) {
      // Set before the list is looked at, so the flag says that the limit was reached, not that
      // this object surely lost a script.
      truncated = true;
      return;
    }
    for (const model::Script& s : list) {
      if (!blank(s.text)) events.push_back({path, s.activity, s.text, std::nullopt, s.language});
    }
  }

  // A field's validate scripts (its validate element's and its validate
  // events) carry its message and whether a failure refuses the value; a
  // test that is off runs none of them.
  void collect_field_events(const std::string& path, const model::Field& field) {
    if (events.size() >= kMaxScripts) {
      truncated = true;
      return;
    }
    // Marks where this field's own entries begin. The erase and the message loop below start here,
    // so validate events of earlier objects keep their own settings.
    const std::size_t first = events.size();
    collect_events(path, field.events);
    if (field.calculate && !blank(field.calculate->text)) {
      events.push_back({path, "calculate", field.calculate->text, std::nullopt, field.calculate->language});
    }
    if (field.validate && !blank(field.validate->text)) {
      events.push_back({path, "validate", field.validate->text, std::nullopt, field.validate->language});
    }
    const auto validating = [](const EventScript& e) { return e.activity == "validate"; };
    // Must come after the validate element's script is appended, so that one erase removes it
    // together with the validate events. Calculate and other activities stay.
    if (field.validation_test == model::ValidationTest::Disabled) {
      events.erase(std::remove_if(events.begin() + static_cast<std::ptrdiff_t>(first), events.end(), validating),
                   events.end());
      return;
    }
    for (auto e = events.begin() + static_cast<std::ptrdiff_t>(first); e != events.end(); ++e) {
      if (!validating(*e)) continue;
      e->message = field.validation_message;
      // Tests other than Error still hand over the message but leave the value accepted.
      e->refuses = field.validation_test == model::ValidationTest::Error;
    }
  }

  // The trimmed data value behind a path; none when empty or missing.
  std::optional<std::string> data_text(const std::string& path, bool looked_up) const {
    if (!data) return std::nullopt;
    const data::Path steps = data::data_path(form.root, path);
    const std::optional<std::string> value =
        looked_up ? data::lookup_value(*data, steps) : data::value_at_path(*data, steps);
    if (!value) return std::nullopt;
    std::string text = trimmed(*value);
    // Blank data counts as no data: for a bound value of two spaces a field falls back to the
    // template's initial value.
    if (text.empty()) return std::nullopt;
    return text;
  }

  // The value comes from the first source that applies: the group's value, then bound data, then
  // the template's initial value. A group value that is present but empty still counts as the
  // first source, so a member of a group never reads data of its own.
  ScriptNode field_node(const model::Field& field, const std::string& parent, std::uint64_t index,
                        const std::optional<std::string>& group_value) {
    const std::string path = som_step(parent, field.base.name ? field.base.name : "field", index);
    ScriptNode node = leaf(field.base.name.value_or("field"), path, index, NodeKind::Field);
    if (group_value) {
      // The first display item is the member's "on" value. With group value "B", a member whose
      // first item is "A" keeps its default value and one with "B" gets "B".
      const std::string on = field.display_items.empty() ? std::string() : field.display_items.front();
      if (on == *group_value) node.value = on;
    } else if (const auto bound = data_text(path, true)) {
      node.value = field.choice_value(*bound);
    } else if (const auto initial = field.value.as_text()) {
      node.value = field.choice_value(trimmed(*initial));
    }
    collect_field_events(path, field);
    node.presence = presence_text(path, field.base.presence);
    node.access = access_text(path, field.access);
    node.numeric = field.numeric;
    return node;
  }

  void subform(const model::Subform& s, const std::string& parent, std::uint64_t index, int depth,
               std::vector<ScriptNode>& out) {
    // A missing maximum means no limit, so it is repeatable too; a maximum of exactly 1 is not.
    const bool repeatable = s.occur.max != std::optional<std::uint32_t>(1);
    std::uint64_t count = 0;
    if (s.base.name && data && repeatable) {
      // Data is counted under the parent's path because the instances are siblings there. Without
      // a name, data or repetition the count stays 0 and the occurrence rules alone decide.
      count = data::count_at_path(*data, data::data_path(form.root, parent), *s.base.name);
    }
    const std::uint32_t instances = layout::occurrences(s.occur, count);
    for (std::uint32_t k = 0; k < instances; ++k) {
      // The caller has already counted the first instance, so counting starts with the second.
      // Counting k = 0 here would charge it twice.
      if (k > 0 && !count_object()) return;
      // Instances continue the numbering from the subform's own index: index 0 with three
      // instances named Row gives Row[0], Row[1] and Row[2].
      const std::string path = som_step(parent, s.base.name, index + k);
      // Collected before the children are walked, so a container's scripts stand ahead of its
      // descendants' in the list, once for each instance.
      collect_events(path, s.events);
      ScriptNode node = leaf(s.base.name.value_or("#subform"), path, index + k, NodeKind::Subform);
      node.children = walk(s.children, path, depth + 1);
      node.presence = presence_text(path, s.base.presence);
      node.max_occurs = s.occur.max ? std::optional<std::uint64_t>(*s.occur.max) : std::nullopt;
      node.min_occurs = s.occur.min;
      node.repeatable = repeatable;
      out.push_back(std::move(node));
    }
  }

  ScriptNode group(const model::ExclGroup& g, const std::string& parent, std::uint64_t index) {
    const std::string path = som_step(parent, g.base.name ? g.base.name : "group", index);
    const std::optional<std::string> value = data_text(path, false);
    collect_events(path, g.events);
    ScriptNode node = leaf(g.base.name.value_or("group"), path, index, NodeKind::ExclGroup);
    const std::vector<std::uint64_t> indexes = same_name_indexes(g.fields);
    for (std::size_t i = 0; i < g.fields.size(); ++i) {
      if (!count_object()) break;
      // The missing value is passed as an empty string rather than as nullopt, which would send
      // the member to look up its own data.
      node.children.push_back(field_node(g.fields[i], path, indexes[i], value.value_or(std::string())));
    }
    node.value = value.value_or(std::string());
    node.presence = presence_text(path, g.base.presence);
    return node;
  }

  std::vector<ScriptNode> walk(const std::vector<model::Node>& children, const std::string& parent, int depth) {
    std::vector<ScriptNode> out;
    // Levels below the limit give an empty list, which also bounds the recursion. This cut does
    // not set truncated.
    if (depth > kMaxNodeDepth) return out;
    // Numbered over the whole child list whatever the kind: a field A, a subform A and another
    // field A get 0, 1 and 2.
    const std::vector<std::uint64_t> indexes = same_name_indexes(children);
    for (std::size_t p = 0; p < children.size(); ++p) {
      if (!count_object()) break;
      const std::uint64_t index = indexes[p];
      const model::Node& child = children[p];
      if (const auto* s = std::get_if<model::Subform>(&child.record)) {
        subform(*s, parent, index, depth, out);
      } else if (const auto* area = std::get_if<model::Area>(&child.record)) {
        // An unnamed area or draw adds no step, so its path equals its parent's and an area's
        // children are addressed as if they stood directly in the parent.
        const std::string path = som_step(parent, area->base.name, index);
        ScriptNode node = leaf(area->base.name.value_or("#area"), path, index, NodeKind::Area);
        node.children = walk(area->children, path, depth + 1);
        node.presence = presence_text(path, area->base.presence);
        out.push_back(std::move(node));
      } else if (const auto* field = std::get_if<model::Field>(&child.record)) {
        out.push_back(field_node(*field, parent, index, std::nullopt));
      } else if (const auto* draw = std::get_if<model::Draw>(&child.record)) {
        const std::string path = som_step(parent, draw->base.name, index);
        ScriptNode node = leaf(draw->base.name.value_or("draw"), path, index, NodeKind::Draw);
        node.value = draw->value.as_text().value_or(std::string());
        node.presence = presence_text(path, draw->base.presence);
        out.push_back(std::move(node));
      } else if (const auto* g = std::get_if<model::ExclGroup>(&child.record)) {
        out.push_back(group(*g, parent, index));
      }
    }
    return out;
  }
};

// The events a search for scripts takes; none named: every event.
struct EventFilter {
  std::span<const std::string_view> events;
  bool takes(std::string_view activity) const {
    return events.empty() || std::find(events.begin(), events.end(), activity) != events.end();
  }
  // For calculate and validate scripts, which a field keeps outside its event list, so the caller
  // supplies the activity name. Blank text does not count, as in Walk.
  bool has(const std::optional<model::Script>& script, std::string_view activity) const {
    return script && takes(activity) && !blank(script->text);
  }
};

bool any_script(const std::vector<model::Script>& events, const EventFilter& filter) {
  for (const model::Script& s : events) {
    if (filter.takes(s.activity) && !blank(s.text)) return true;
  }
  return false;
}

bool field_has_scripts(const model::Field& f, const EventFilter& filter) {
  return any_script(f.events, filter) || filter.has(f.calculate, "calculate") || filter.has(f.validate, "validate");
}

// Declared ahead because this function and node_has_scripts call each other.
bool children_have_scripts(const std::vector<model::Node>& children, int depth, const EventFilter& filter);

bool node_has_scripts(const model::Node& node, int depth, const EventFilter& filter) {
  if (const auto* s = std::get_if<model::Subform>(&node.record)) {
    return any_script(s->events, filter) || children_have_scripts(s->children, depth + 1, filter);
  }
  if (const auto* area = std::get_if<model::Area>(&node.record))
    return children_have_scripts(area->children, depth + 1, filter);
  if (const auto* f = std::get_if<model::Field>(&node.record)) return field_has_scripts(*f, filter);
  if (const auto* g = std::get_if<model::ExclGroup>(&node.record)) {
    if (any_script(g->events, filter)) return true;
    // A group's fields are held directly rather than as nodes, so they are tested here without
    // going a level deeper.
    for (const model::Field& f : g->fields) {
      if (field_has_scripts(f, filter)) return true;
    }
  }
  return false;
}

bool children_have_scripts(const std::vector<model::Node>& children, int depth, const EventFilter& filter) {
  if (depth > kMaxNodeDepth) return false;
  for (const model::Node& child : children) {
    if (node_has_scripts(child, depth, filter)) return true;
  }
  return false;
}

}  // namespace

ScriptModel build_script_model(const model::Template& form, const std::optional<data::DataNode>& data,
                               const Overrides& overrides) {
  Walk walk{form, data, overrides, {}, 0, false};
  // The root is walked as a list of one, without copying the tree into one.
  std::vector<ScriptNode> roots;
  if (walk.count_object()) walk.subform(form.root, "", 0, 0, roots);
  ScriptModel model;
  // If the root occurs more than once, the last instance becomes the model's root, while the
  // events of the earlier ones stay in the list. With no instance the root stays as
  // default-constructed.
  if (!roots.empty()) model.root = std::move(roots.back());
  if (form.root.page_set) {
    std::uint64_t count = 0;
    for (const model::PageArea& area : *form.root.page_set) {
      // A named area is given index 0; an unnamed one is numbered by its position among all areas.
      // First followed by an unnamed area gives First[0] and #pageArea[1].
      const std::string path = area.name ? *area.name + "[0]" : "#pageArea[" + std::to_string(count) + "]";
      ++count;
      std::vector<ScriptNode> content = walk.walk(area.content, path, 1);
      // The position was already advanced, so skipping an area without nodes does not renumber
      // those after it.
      if (content.empty()) continue;
      ScriptNode node = leaf(area.name.value_or("#pageArea"), path, 0, NodeKind::Area);
      node.presence = "visible";
      node.children = std::move(content);
      model.root.children.push_back(std::move(node));
    }
  }
  model.events = std::move(walk.events);
  model.truncated = walk.truncated;
  return model;
}

bool form_has_scripts(const model::Template& form, std::span<const std::string_view> events) {
  const EventFilter filter{events};
  // Depth starts at 1 because the build walks the root at 0 and its children at 1; both descents
  // then cut off at the same level.
  if (any_script(form.root.events, filter) || children_have_scripts(form.root.children, 1, filter)) return true;
  if (!form.root.page_set) return false;
  for (const model::PageArea& area : *form.root.page_set) {
    if (children_have_scripts(area.content, 1, filter)) return true;
  }
  return false;
}

}  // namespace vl::xfa::script
