// automation::tools::Tool: one entry of the tool catalogue: the name a
// script calls, a title and description, the desktop command it mirrors,
// two hints and the JSON Schema of its arguments. The texts are constants
// of the program; the record owns only its schema.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace vl::automation::tools {

struct Tool {
  // An object schema: "type", "properties", "required", "additionalProperties".
  nlohmann::json input_schema;
  // The dotted id of the desktop command the tool mirrors ("file.open").
  std::optional<std::string_view> command;
  std::string_view name;
  std::string_view title;
  std::string_view description;
  bool read_only = false;    // only reads
  bool destructive = false;  // can destroy data

  bool operator==(const Tool&) const = default;
};

// An entry being made: every field but the schema. Each setter is called at
// most once, with_schema last.
class ToolDraft {
 public:
  ToolDraft(std::string_view name, std::string_view title, std::string_view description)
      : tool_{nlohmann::json(), std::nullopt, name, title, description} {}

  ToolDraft&& command(std::string_view id) && {
    tool_.command = id;
    return std::move(*this);
  }
  ToolDraft&& read_only() && {
    tool_.read_only = true;
    return std::move(*this);
  }
  ToolDraft&& destructive() && {
    tool_.destructive = true;
    return std::move(*this);
  }
  Tool with_schema(nlohmann::json schema) && {
    tool_.input_schema = std::move(schema);
    return std::move(tool_);
  }

 private:
  Tool tool_;
};

}  // namespace vl::automation::tools
