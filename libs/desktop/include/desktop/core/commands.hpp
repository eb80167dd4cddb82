// The actions behind the command table's ids: each id has at most one, and
// only ids the command table lists may have one. Menus, shortcuts,
// ui.commands and ui.command read it; availability (needs a document, a
// signature saved, the document's permissions, ...) stays the command
// table's. Every command runs through one guarded path: an action that
// throws is reported, and what it applied to the documents before is
// undone.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "desktop/queued_commands.hpp"

namespace vl::command_table {
struct Command;
}

namespace vl::desktop {

class Ctx;

struct CommandAction {
  std::function<void(Ctx&)> run;
  // Null: whenever the command table makes it available.
  std::function<bool(const Ctx&)> enabled;
};

class CommandTable {
 public:
  // Over the command table's rows; a test may give rows of its own.
  CommandTable();
  explicit CommandTable(std::span<const command_table::Command> rows);

  // False, and noted in refused(), for an id the rows do not list, one
  // that has an action already, an action without run, or one whose
  // shortcut another command with an action has.
  bool add(std::string_view id, CommandAction action);
  // A view that keeps a history of its own answers edit.undo and
  // edit.redo while it shows: while `serves` holds, this action stands in
  // for the id's own one and for the command table's rule (a refusal
  // still says the rule's notice, "Nothing to undo"). False, and noted in
  // refused(), for an id the rows do not list or an action without run.
  bool stand_in(std::string_view id, std::function<bool(const Ctx&)> serves, CommandAction action);
  bool has(std::string_view id) const { return actions_.contains(id); }
  // has(id), its own rule and the command table's availability for the
  // active document (for the cover page, in a two-page layout).
  bool enabled(const Ctx& ctx, std::string_view id) const;
  // Why run(id) would refuse now (its error text); none when it would run.
  std::optional<std::string> why_not(const Ctx& ctx, std::string_view id) const;
  // "unknown command \"{id}\" (see ui.commands)"; when only its rule keeps
  // it back, that rule's notice ("Open a document first", "Nothing to undo",
  // "The document's security settings don't allow this change", ...), else
  // disabled_text(id). A throwing action's notice says what stopped it.
  base::Status<std::string> run(Ctx& ctx, std::string_view id);
  // "{id} is disabled right now".
  static std::string disabled_text(std::string_view id);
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
  const command_table::Command* row(std::string_view id) const;
  // The stand-in that answers for the id now, if any.
  const CommandAction* standing_in(const Ctx& ctx, std::string_view id) const;
  // Why a command that has a row may not run now.
  std::string refusal(const Ctx& ctx, const command_table::Command& command) const;

  std::span<const command_table::Command> rows_;
  std::map<std::string, CommandAction, std::less<>> actions_;
  struct StandIn {
    std::string id;
    std::function<bool(const Ctx&)> serves;
    CommandAction action;
  };
  std::vector<StandIn> stand_ins_;
  std::vector<QueuedCommand> queued_;
  std::vector<std::string> refused_;
};

}  // namespace vl::desktop
