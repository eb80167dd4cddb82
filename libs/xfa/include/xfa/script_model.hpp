// What form scripts see of an XFA form: its objects as a tree (name, SOM
// path, value, presence, access, occurrence limits) and the flat list of
// its event, calculate and validate scripts. The runner of the scripts is
// the engine's; this only builds what they read.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "xfa/data.hpp"
#include "xfa/model.hpp"
#include "xfa/overrides.hpp"

namespace vl::xfa::script {

// The script model's own numbers; page areas are areas.
enum class NodeKind : std::uint8_t { Subform = 0, Field = 1, ExclGroup = 2, Draw = 3, Area = 4 };

struct ScriptNode {
  std::optional<std::uint64_t> max_occurs;  // subforms; none: unbounded
  std::string name;                         // or "#subform", "field", "group", "draw", "#area", "#pageArea"
  std::string som;
  std::string value;     // fields, groups and draws
  std::string presence;  // an override's text as stored, else the model's word
  std::string access;
  std::vector<ScriptNode> children;
  std::uint64_t min_occurs = 0;
  std::uint64_t index = 0;  // of the path's last step
  bool numeric = false;
  bool repeatable = false;  // a subform whose maximum is not exactly 1
  std::optional<NodeKind> kind;
  bool operator==(const ScriptNode&) const = default;
};

struct EventScript {
  std::string som;
  std::string activity;  // the event's, or "calculate", "validate"
  std::string script;
  std::optional<std::string> message;  // a validate script's message
  model::Language language = model::Language::FormCalc;
  bool refuses = false;  // a validate script whose failure refuses the value
  bool operator==(const EventScript&) const = default;
};

struct ScriptModel {
  ScriptNode root;  // the root subform, its page areas after its content
  std::vector<EventScript> events;
  // kMaxScriptObjects objects or kMaxScripts scripts were reached and the
  // rest left out.
  bool truncated = false;
};

// Never fails; deeper than kMaxNodeDepth levels is left out.
ScriptModel build_script_model(const model::Template& form, const std::optional<data::DataNode>& data,
                               const Overrides& overrides);
// Whether any script of the named events (none named: of any event) is
// not blank; a calculate or validate script counts as an event of that
// name.
bool form_has_scripts(const model::Template& form, std::span<const std::string_view> events = {});

}  // namespace vl::xfa::script
