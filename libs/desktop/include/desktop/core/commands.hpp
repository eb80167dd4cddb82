// The actions behind the command table's ids: each id has at most one, and
// only ids the command table lists may have one. Menus, shortcuts,
// ui.commands and ui.command read it; availability (needs a document, a
// signature saved, ...) stays the command table's.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "desktop/queued_commands.hpp"

namespace vl::desktop {

class Ctx;

struct CommandAction {
  std::function<void(Ctx&)> run;
  // Null: whenever the command table makes it available.
  std::function<bool(const Ctx&)> enabled;
};

class CommandTable {
 public:
  // False, and noted in refused(), for an id the command table does not
  // list, one that has an action already, or an action without run.
  bool add(std::string_view id, CommandAction action);
  bool has(std::string_view id) const { return actions_.contains(id); }
  // has(id), its own rule and the command table's availability for the
  // active document.
  bool enabled(const Ctx& ctx, std::string_view id) const;
  // "unknown command \"{id}\" (see ui.commands)", "{id} is disabled right now".
  base::Status<std::string> run(Ctx& ctx, std::string_view id);
  // Runs at the start of the next frame, while the document active now
  // still is.
  void queue(const Ctx& ctx, std::string id);
  // The queued commands for the active document, their refusals as the
  // notice; none while `may_run` is false (all are dropped then).
  void run_queued(Ctx& ctx, bool may_run);
  // The ids with an action, in id order.
  std::vector<std::string_view> handled() const;
  // The registrations refused, one line each ("file.open: added twice").
  const std::vector<std::string>& refused() const { return refused_; }

 private:
  std::map<std::string, CommandAction, std::less<>> actions_;
  std::vector<QueuedCommand> queued_;
  std::vector<std::string> refused_;
};

}  // namespace vl::desktop
