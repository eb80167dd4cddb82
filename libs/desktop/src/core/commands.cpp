#include "desktop/core/commands.hpp"

#include <exception>

#include "command_table/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"

namespace vl::desktop {
namespace {

using Kind = command_table::Availability::Kind;

std::optional<engine::DocumentId> active_document(const Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  return view ? std::optional(view->id) : std::nullopt;
}

bool same_keys(const command_table::Shortcut& a, const command_table::Shortcut& b) {
  return a.key == b.key && a.primary == b.primary && a.shift == b.shift && a.control == b.control;
}

// The rules that only the document's permissions fail once it is open and
// readable.
bool permission_rule(Kind kind) {
  return kind == Kind::PageChanges || kind == Kind::ContentEditing || kind == Kind::Commenting;
}

// A failure inside the action is reported rather than carried out of the
// frame, and the documents go back to where they were before it started,
// so that no half-made change stays behind the notice.
void run_command_guarded(Ctx& ctx, const CommandAction& action) {
  const Edits::Checkpoint before = ctx.edits().checkpoint();
  std::string stopped;
  try {
    action.run(ctx);
    return;
  } catch (const std::exception& e) {
    stopped = e.what();
  } catch (...) {
    stopped = "unknown error";
  }
  ctx.edits().roll_back(before);
  ctx.notices().notify("That didn't work: an internal error stopped it ({m}). Your documents are unchanged.",
                       {{"m", stopped}});
}

}  // namespace

CommandTable::CommandTable() : rows_(command_table::all()) {}

CommandTable::CommandTable(std::span<const command_table::Command> rows) : rows_(rows) {}

const command_table::Command* CommandTable::row(std::string_view id) const {
  for (const command_table::Command& command : rows_) {
    if (command.id == id) return &command;
  }
  return nullptr;
}

bool CommandTable::add(std::string_view id, CommandAction action) {
  const command_table::Command* command = row(id);
  std::string refusal;
  if (!command) {
    refusal = "not in the command table";
  } else if (!action.run) {
    refusal = "no action";
  } else if (has(id)) {
    refusal = "added twice";
  } else if (command->shortcut) {
    // One key press runs one command: the second unit to want a shortcut
    // is refused rather than one of them winning by the order they came.
    for (const auto& [other, ignored] : actions_) {
      const command_table::Command* taken = row(other);
      if (taken && taken->shortcut && same_keys(*taken->shortcut, *command->shortcut)) {
        refusal = "shortcut " + command_table::shortcut_text(*command->shortcut, false) + " is " + other + "'s";
        break;
      }
    }
  }
  if (!refusal.empty()) {
    refused_.push_back(std::string(id) + ": " + refusal);
    return false;
  }
  actions_.emplace(std::string(id), std::move(action));
  return true;
}

bool CommandTable::enabled(const Ctx& ctx, std::string_view id) const {
  const command_table::Command* command = row(id);
  const auto found = actions_.find(id);
  if (!command || found == actions_.end()) return false;
  if (found->second.enabled && !found->second.enabled(ctx)) return false;
  return command_table::is_available(*command, ctx.engine(), active_document(ctx));
}

std::string CommandTable::disabled_text(std::string_view id) { return std::string(id) + " is disabled right now"; }

std::string CommandTable::refusal(const Ctx& ctx, const command_table::Command& command) const {
  const auto found = actions_.find(command.id);
  const bool own_rule = found != actions_.end() && (!found->second.enabled || found->second.enabled(ctx));
  const std::optional<engine::DocumentId> id = active_document(ctx);
  const engine::Document* document = id ? ctx.engine().document(*id) : nullptr;
  // A readable document fails these rules only by what its permissions keep back.
  if (own_rule && document && document->is_readable() && permission_rule(command.availability.kind)) {
    return std::string(i18n::tr("The document's security settings don't allow this change"));
  }
  return disabled_text(command.id);
}

base::Status<std::string> CommandTable::run(Ctx& ctx, std::string_view id) {
  const command_table::Command* command = row(id);
  if (!command) return base::err("unknown command \"" + std::string(id) + "\" (see ui.commands)");
  if (!enabled(ctx, id)) return base::err(refusal(ctx, *command));
  run_command_guarded(ctx, actions_.find(id)->second);
  return base::ok_status<std::string>();
}

void CommandTable::queue(const Ctx& ctx, std::string id) { queued_.push_back({std::move(id), active_document(ctx)}); }

void CommandTable::run_queued(Ctx& ctx, bool may_run) {
  const std::vector<QueuedCommand> queue = std::exchange(queued_, {});
  for (const std::string& id : commands_to_run(queue, active_document(ctx), may_run)) {
    if (auto ran = run(ctx, id); !ran.ok()) ctx.notices().show(ran.error());
  }
}

std::vector<std::string_view> CommandTable::handled() const {
  std::vector<std::string_view> ids;
  for (const auto& [id, action] : actions_) ids.push_back(id);
  return ids;
}

}  // namespace vl::desktop
