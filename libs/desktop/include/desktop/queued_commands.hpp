// Commands that buttons and menus ask for while a frame is drawn run at the
// start of the next one, and only for the document they were asked for.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/session.hpp"

namespace vl::desktop {

// A command id and the document that was active when it was asked for.
struct QueuedCommand {
  std::string id;
  std::optional<engine::DocumentId> document;
  bool operator==(const QueuedCommand&) const = default;
};

// The ids to run now, in queue order: those queued while the now active
// document was active (no document then and now counts as the same); none
// at all when commands may not run in this frame. The rest are dropped.
std::vector<std::string> commands_to_run(const std::vector<QueuedCommand>& queue,
                                         std::optional<engine::DocumentId> active, bool may_run);

}  // namespace vl::desktop
