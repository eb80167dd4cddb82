// automation::ToolError: the one error a tool call ends with. A plain value.
#pragma once

#include <string>
#include <utility>

namespace vl::automation {

class ToolError {
 public:
  enum class Kind {
    UnknownTool,      // the text is the tool name; only the dispatcher makes it
    InvalidArgument,  // the caller's arguments are wrong: missing, mistyped, out of range
    Failed,           // the request was well formed but the operation could not be done
  };

  static ToolError unknown_tool(std::string name) { return {Kind::UnknownTool, std::move(name)}; }
  static ToolError invalid_argument(std::string message) { return {Kind::InvalidArgument, std::move(message)}; }
  // An operation's failure, from a message of the tool's own.
  static ToolError msg(std::string message) { return {Kind::Failed, std::move(message)}; }
  // An operation's failure, from another library's error: only its display
  // text is kept.
  template <typename E>
  static ToolError from_error(const E& error) {
    return msg(error.message());
  }

  Kind kind() const { return kind_; }
  // "unknown tool {name}" for an unknown tool, else the message itself.
  std::string message() const;

  bool operator==(const ToolError&) const = default;

 private:
  ToolError(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}

  Kind kind_;
  std::string text_;
};

}  // namespace vl::automation
