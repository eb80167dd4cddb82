#include "desktop/core/commands.hpp"

#include <exception>

#include "command_table/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/doc_view.hpp"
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

// Whether the command has an action and, when the action has a rule of its
// own, that rule lets it run.
bool unit_allows(const Ctx& ctx, const std::map<std::string, CommandAction, std::less<>>& actions,
                 std::string_view id) {
  const auto found = actions.find(id);
  return found != actions.end() && (!found->second.enabled || found->second.enabled(ctx));
}

std::string text(std::string_view english) { return std::string(i18n::tr(english)); }

std::string_view added_content_word(command_table::AddedContentKind kind) {
  switch (kind) {
    case command_table::AddedContentKind::HeaderFooter: return "header or footer";
    case command_table::AddedContentKind::Watermark: return "watermark";
    case command_table::AddedContentKind::Background: return "background";
  }
  return "header or footer";
}

// What the user is told when the active document keeps a command back: the
// rule's own notice, except that a rule the document's permissions fail
// names them, rather than claiming that what the command needs is missing.
std::string availability_refusal(const command_table::Availability& rule, const engine::Document* document) {
  const bool history = rule.kind == Kind::CanUndo || rule.kind == Kind::CanRedo;
  if (!document && !history) return text("Open a document first");
  const std::string security = text("The document's security settings don't allow this change");
  switch (rule.kind) {
    case Kind::Always:
    case Kind::DocumentOpen: return text("Open a document first");
    case Kind::PageChanges:
    case Kind::ContentEditing:
    case Kind::Commenting: return security;
    case Kind::FormFilling:
      return document->can_fill_forms() ? text("This document has no form fields you can fill in") : security;
    case Kind::HasComments:
      return document->can_edit_content() ? text("This document has no comments to flatten") : security;
    case Kind::HasFormFields:
      return document->can_edit_content() ? text("This document has no form fields to flatten") : security;
    case Kind::HasRedactionMarks:
      return document->can_edit_content() ? text("There are no redaction marks (mark text, areas or pages first)")
                                          : security;
    case Kind::HasAddedContent:
      return i18n::fill(i18n::tr("This document has no {kind} to change"),
                        {{"kind", i18n::tr(added_content_word(rule.added))}});
    case Kind::FullPermissions:
    case Kind::Encrypted:
      return document->has_full_permissions()
                 ? text("This document isn't password-protected")
                 : text("Only the document's owner can change its security (open it with the permissions password)");
    case Kind::CanUndo: return text("Nothing to undo");
    case Kind::CanRedo: return text("Nothing to redo");
    case Kind::TwoPageView: return text("Switch to two-page view first to show the cover page");
  }
  return security;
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

bool CommandTable::stand_in(std::string_view id, std::function<bool(const Ctx&)> serves, CommandAction action) {
  if (!row(id) || !action.run || !serves) {
    refused_.push_back(std::string(id) + ": " + (row(id) ? "stand-in without action" : "not in the command table"));
    return false;
  }
  stand_ins_.push_back({std::string(id), std::move(serves), std::move(action)});
  return true;
}

const CommandAction* CommandTable::standing_in(const Ctx& ctx, std::string_view id) const {
  for (const StandIn& candidate : stand_ins_) {
    if (candidate.id == id && candidate.serves(ctx)) return &candidate.action;
  }
  return nullptr;
}

bool CommandTable::enabled(const Ctx& ctx, std::string_view id) const {
  if (const CommandAction* action = standing_in(ctx, id)) return !action->enabled || action->enabled(ctx);
  const command_table::Command* command = row(id);
  if (!command || !unit_allows(ctx, actions_, id)) return false;
  if (!command_table::is_available(*command, ctx.engine(), active_document(ctx))) return false;
  // The cover page only means something beside a second page.
  return command->availability.kind != Kind::TwoPageView ||
         ctx.tabs().active_view()->canvas.layout == canvas::PageLayout::TwoUp;
}

std::string CommandTable::disabled_text(std::string_view id) { return std::string(id) + " is disabled right now"; }

std::string CommandTable::refusal(const Ctx& ctx, const command_table::Command& command) const {
  if (standing_in(ctx, command.id)) return availability_refusal(command.availability, nullptr);
  const std::optional<engine::DocumentId> id = active_document(ctx);
  const engine::Document* document = id ? ctx.engine().document(*id) : nullptr;
  // Without a document, that is why, whatever else the unit running it
  // waits for.
  if (!unit_allows(ctx, actions_, command.id)) {
    const bool unit_waits = !document && has(command.id);
    return unit_waits ? availability_refusal(command.availability, nullptr) : disabled_text(command.id);
  }
  // A document that could not be read fails every rule; the rule's notice
  // would blame the wrong thing.
  if (document && !document->is_readable()) return disabled_text(command.id);
  return availability_refusal(command.availability, document);
}

std::optional<std::string> CommandTable::why_not(const Ctx& ctx, std::string_view id) const {
  const command_table::Command* command = row(id);
  if (!command) return "unknown command \"" + std::string(id) + "\" (see ui.commands)";
  if (!enabled(ctx, id)) return refusal(ctx, *command);
  return std::nullopt;
}

base::Status<std::string> CommandTable::run(Ctx& ctx, std::string_view id) {
  if (std::optional<std::string> refused = why_not(ctx, id)) return base::err(std::move(*refused));
  const CommandAction* action = standing_in(ctx, id);
  run_command_guarded(ctx, action ? *action : actions_.find(id)->second);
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
