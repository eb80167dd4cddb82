// The methods of the MCP server beyond the handshake, and the shapes their
// answers share.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "automation/mcp/server.hpp"
#include "automation/tool_content.hpp"
#include "base/progress.hpp"
#include "base/result.hpp"

namespace vl::automation::mcp {

using Json = nlohmann::json;
using MethodResult = base::Result<Json, RpcError>;

inline constexpr int kParseError = -32700;
inline constexpr int kInvalidRequest = -32600;
inline constexpr int kMethodNotFound = -32601;
inline constexpr int kInvalidParams = -32602;

inline base::Err<RpcError> invalid_params(std::string message) {
  return base::err(RpcError{kInvalidParams, std::move(message)});
}

// The answer line to input that is no JSON message: -32700, id null,
// "parse error: {cause}".
std::string parse_error_line(std::string cause);

// tools/list and tools/call (tools.cpp); the call's tool stops once stop
// answers true.
Json list_tools(const Server& server);
MethodResult call_tool(Server& server, const Json& params, base::Progress::StopCheck stop);
// A tool result marked as an error, holding one text item.
Json error_result(const std::string& text);

// resources/list, resources/templates/list and resources/read (resources.cpp).
Json list_resources(Server& server);
Json resource_templates();
MethodResult read_resource(Server& server, const Json& params);

}  // namespace vl::automation::mcp
