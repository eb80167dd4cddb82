// The JSON form of the dock layout records: objects keyed by field name in
// declaration order, enumerations externally tagged ({"Split": {...}},
// "Center", {"Ratio": 0.5}), absent optionals as null, rects as four
// numbers. Reading checks types only, except that it is bounded while it
// reads: a tree deeper than the layout's depth limit or with more nodes
// than its node budget is refused before it is built, so a hostile stored
// or sent layout cannot exhaust the stack. Ranges, uniqueness and the other
// limits are Layout::is_valid's job.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.hpp"
#include "ui/docking/model.hpp"

namespace vl::ui::docking {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

struct ReadError {
  std::string message;
  // LimitExceeded when the value broke the reading bounds.
  std::optional<DockError> dock;
};

template <typename T>
using ReadResult = base::Result<T, ReadError>;

OrderedJson to_json(SplitAxis axis);
OrderedJson to_json(SplitSize size);
OrderedJson to_json(Zone zone);
OrderedJson to_json(const Node& node);
OrderedJson to_json(const StackEntry& entry);
OrderedJson to_json(const Floating& group);
OrderedJson to_json(const Layout& layout);
OrderedJson to_json(const Placement& placement);
OrderedJson to_json(const Location& location);
OrderedJson to_json(const Action& action);

ReadResult<Layout> read_layout(const Json& value);
ReadResult<Node> read_node(const Json& value);
ReadResult<Location> read_location(const Json& value);
ReadResult<Action> read_action(const Json& value);
ReadResult<Placement> read_placement(const Json& value);
ReadResult<SplitSize> read_split_size(const Json& value);

// From JSON text: like the above, and also refuses a key given twice in
// one object and text nested deeper than any layout within the limits.
ReadResult<Layout> parse_layout(std::string_view text);
ReadResult<Action> parse_action(std::string_view text);
ReadResult<Location> parse_location(std::string_view text);

}  // namespace vl::ui::docking
