// automation::ToolProgress: how far a long tool call is, reported while it
// runs to whoever runs the tool: the MCP server turns each report into a
// progress notification for a request that asked for them, the command
// line prints the message on standard error. A call nobody listens to
// reports into nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vl::automation {

struct ToolProgress {
  // In the tool's own units (pages, say); grows with every report of a call.
  double progress = 0;
  // How much there is in all, when known.
  std::optional<double> total;
  // For people: "file 1 of 3, page 2 of 8".
  std::string message;
  bool operator==(const ToolProgress&) const = default;
};

using ProgressSink = std::function<void(const ToolProgress&)>;

}  // namespace vl::automation
