#include "desktop/core/commands.hpp"

#include "command_table/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/tabs.hpp"

namespace vl::desktop {
namespace {

std::optional<engine::DocumentId> active_document(const Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  return view ? std::optional(view->id) : std::nullopt;
}

}  // namespace

bool CommandTable::add(std::string_view id, CommandAction action) {
  const char* refusal = nullptr;
  if (!command_table::find(id)) {
    refusal = "not in the command table";
  } else if (!action.run) {
    refusal = "no action";
  } else if (has(id)) {
    refusal = "added twice";
  }
  if (refusal) {
    refused_.push_back(std::string(id) + ": " + refusal);
    return false;
  }
  actions_.emplace(std::string(id), std::move(action));
  return true;
}

bool CommandTable::enabled(const Ctx& ctx, std::string_view id) const {
  const command_table::Command* command = command_table::find(id);
  const auto found = actions_.find(id);
  if (!command || found == actions_.end()) return false;
  if (found->second.enabled && !found->second.enabled(ctx)) return false;
  return command_table::is_available(*command, ctx.engine(), active_document(ctx));
}

base::Status<std::string> CommandTable::run(Ctx& ctx, std::string_view id) {
  if (!command_table::find(id)) return base::err("unknown command \"" + std::string(id) + "\" (see ui.commands)");
  if (!enabled(ctx, id)) return base::err(std::string(id) + " is disabled right now");
  actions_.find(id)->second.run(ctx);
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
