/*
 * Picks the queued command ids that target the active document, in queue order, or none when
 * may_run is false; the queue itself stays unchanged.
 */
#include "desktop/queued_commands.hpp"

namespace vl::desktop {

std::vector<std::string> commands_to_run(const std::vector<QueuedCommand>& queue,
                                         std::optional<engine::DocumentId> active, bool may_run) {
  std::vector<std::string> ids;
  if (!may_run) return ids;
  for (const QueuedCommand& command : queue) {
    if (command.document == active) ids.push_back(command.id);
  }
  return ids;
}

}  // namespace vl::desktop
