// The running tool calls of the MCP server, by request id.
#include "automation/json_text.hpp"
#include "automation/mcp/server.hpp"

namespace vl::automation::mcp {

// Hands a running call a shared stop flag: the reading thread sets it through cancel, and the
// tool's stop check polls it without the mutex, which guards the map. Shared ownership keeps the
// flag valid after end erases the entry.
RunningCalls::Flag RunningCalls::begin(const nlohmann::json& id) {
  auto flag = std::make_shared<std::atomic<bool>>(false);
  const std::lock_guard lock(mutex_);
  calls_[compact_json(id)] = flag;
  return flag;
}

void RunningCalls::end(const nlohmann::json& id) {
  const std::lock_guard lock(mutex_);
  calls_.erase(compact_json(id));
}

bool RunningCalls::any() const {
  const std::lock_guard lock(mutex_);
  return !calls_.empty();
}

void RunningCalls::cancel(const nlohmann::json& id) {
  const std::lock_guard lock(mutex_);
  const auto found = calls_.find(compact_json(id));
  // A cancel for an unknown or finished id changes nothing.
  if (found != calls_.end()) found->second->store(true);
}

}  // namespace vl::automation::mcp
