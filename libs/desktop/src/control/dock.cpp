// The dock methods: the request goes whole to the workspace's one entry
// for layout edits, whose message is the failure.
#include "desktop/control/methods.hpp"

namespace vl::desktop::control {

Outcome dock(const Json& params, MethodContext& context, bool reset) {
  auto reply = docking::apply_dock_layout(context.app.settings().docking, reset, params);
  if (!reply.ok()) return Answer(base::err(std::move(reply).error()));
  return Answer(std::move(reply).value());
}

}  // namespace vl::desktop::control
