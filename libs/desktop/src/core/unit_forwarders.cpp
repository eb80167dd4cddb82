// What tests still reach through App of the units that now own it: each
// goes once its tests drive the unit itself.
#include "desktop/core/app.hpp"
#include "dialogs/bulk_fields/bulk_fields_dialog.hpp"
#include "dialogs/field_props/field_props_dialog.hpp"
#include "dialogs/link_confirm/link_confirm_prompt.hpp"
#include "dialogs/link_props/link_props_dialog.hpp"
#include "dialogs/signature/signature_unit.hpp"
#include "tools/fill_sign/fill_sign_tool.hpp"
#include "workflows/closing/closing_workflow.hpp"
#include "workflows/recovery/recovery_workflow.hpp"

namespace vl::desktop {

void App::close_document(std::size_t index) { registry_.unit<ClosingWorkflow>().close_document(ctx_, index); }

void App::close_all() { registry_.unit<ClosingWorkflow>().close_all(ctx_); }

bool App::request_quit() { return registry_.unit<ClosingWorkflow>().request_quit(ctx_); }

void App::handle_close_request(CloseChoice choice) { registry_.unit<ClosingWorkflow>().answer(ctx_, choice); }

const std::optional<ClosePrompt>& App::close_prompt() const { return registry_.unit<ClosingWorkflow>().prompt(); }

bool App::quit_confirmed() const { return registry_.unit<ClosingWorkflow>().quit_confirmed(); }

const std::vector<RecoveryMeta>& App::offered_recoveries() const {
  return registry_.unit<RecoveryWorkflow>().offered();
}

void App::write_recovery_copies() { registry_.unit<RecoveryWorkflow>().write_copies(ctx_); }

void App::restore_recoveries(const std::vector<std::string>& keys) { requests_.ask(ctx_, RestoreRecoveries{keys}); }

void App::discard_recoveries(const std::vector<std::string>& keys) { requests_.ask(ctx_, DiscardRecoveries{keys}); }

void App::open_link(std::string_view address, LinkSource source) {
  requests_.ask(ctx_, ConfirmAddress{std::string(address), source});
}

void App::answer_link_prompt(bool open) { registry_.unit<LinkConfirmPrompt>().answer(ctx_, open); }

const std::optional<ConfirmAddress>& App::pending_link() const { return registry_.unit<LinkConfirmPrompt>().pending(); }

void App::set_link_opener(LinkOpener opener) { registry_.unit<LinkConfirmPrompt>().set_opener(std::move(opener)); }

}  // namespace vl::desktop
