// What tests still reach through App of the units that now own it: each
// goes once its tests drive the unit itself.
#include "desktop/app.hpp"
#include "dialogs/bulk_fields/bulk_fields_dialog.hpp"
#include "dialogs/duplicate_field/duplicate_field_dialog.hpp"
#include "dialogs/extract/extract_dialog.hpp"
#include "dialogs/field_props/field_props_dialog.hpp"
#include "dialogs/link_props/link_props_dialog.hpp"
#include "dialogs/replace_pages/replace_pages_dialog.hpp"
#include "dialogs/rotate/rotate_dialog.hpp"
#include "dialogs/signature/signature_unit.hpp"
#include "dialogs/split/split_dialog.hpp"
#include "tools/fill_sign/fill_sign_tool.hpp"
#include "workflows/closing/closing_workflow.hpp"
#include "workflows/recovery/recovery_workflow.hpp"

namespace vl::desktop {
namespace {

// Finds a unit by id and hands it out as its concrete class. The cast is unchecked and the result
// is dereferenced at once, so the id must belong to a registered unit of exactly the class named,
// as "dialog.rotate" goes with RotateDialog. The reference is mutable even though the registry is
// const, which lets the const methods below use it too.
template <class T>
T& unit(const Registry& registry, std::string_view id) {
  return *static_cast<T*>(registry.find(id));
}

}  // namespace

// Gives the dialog's own state by reference, so a change made through it is a change to the unit;
// the other state forwarders work the same way.
std::optional<link_ui::LinkDialogState>& App::link_dialog() {
  return unit<LinkPropsDialog>(registry_, "dialog.link_props").state();
}

std::optional<dialogs::DuplicateFieldState>& App::duplicate_field() {
  return unit<DuplicateFieldDialog>(registry_, "dialog.duplicate_field").state();
}

dialogs::RotatePagesState& App::rotate_pages() { return unit<RotateDialog>(registry_, "dialog.rotate").state(); }

// Only the context is passed on, so the choice of pages has to be in place before the call, for
// instance through rotate_pages().
void App::rotate_chosen_pages() { unit<RotateDialog>(registry_, "dialog.rotate").confirmed(ctx_); }

dialogs::ExtractState& App::extract_pages() { return unit<ExtractDialog>(registry_, "dialog.extract").state(); }

void App::open_extract_dialog() { unit<ExtractDialog>(registry_, "dialog.extract").open(ctx_); }

// Goes straight to confirmed, without calling open first; open_extract_dialog is the separate step
// for that.
void App::extract_active() { unit<ExtractDialog>(registry_, "dialog.extract").confirmed(ctx_); }

// Unlike extracting and rotating, the choice comes from the caller and is handed over with the
// call.
void App::split_active(const dialogs::SplitChoice& choice) {
  unit<SplitDialog>(registry_, "dialog.split").split(ctx_, choice);
}

std::optional<dialogs::ReplaceState>& App::replace_pages() {
  return unit<ReplacePagesDialog>(registry_, "dialog.replace_pages").state();
}

void App::replace_chosen_pages() { unit<ReplacePagesDialog>(registry_, "dialog.replace_pages").confirmed(ctx_); }

std::optional<prepare::FieldPropsState>& App::field_props_state() {
  return unit<FieldPropsDialog>(registry_, "dialog.field_props").state();
}

std::optional<bulk_fields::BulkFieldState>& App::bulk_field_state() {
  return unit<BulkFieldsDialog>(registry_, "dialog.bulk_fields").state();
}

fill_sign::SignatureMark& App::signature_mark() { return unit<SignatureDialog>(registry_, "dialog.signature").mark(); }

std::uint64_t App::signature_dialog_revision() {
  return unit<SignatureDialog>(registry_, "dialog.signature").openings();
}

// The revision is passed on as given, with no comparison here; signature_dialog_revision reads the
// unit's current openings().
void App::on_signature_image_picked(std::uint64_t revision, bool initials, const std::filesystem::path& path) {
  unit<SignatureDialog>(registry_, "dialog.signature").picture_chosen(ctx_, revision, initials, path);
}

// This and the closing and quitting methods below reach one and the same unit, so a prompt it
// holds after this call is the one close_prompt reads and handle_close_request answers.
void App::close_document(std::size_t index) {
  unit<ClosingWorkflow>(registry_, "workflow.closing").close_document(ctx_, index);
}

void App::close_all() { unit<ClosingWorkflow>(registry_, "workflow.closing").close_all(ctx_); }

bool App::request_quit() { return unit<ClosingWorkflow>(registry_, "workflow.closing").request_quit(ctx_); }

void App::handle_close_request(CloseChoice choice) {
  unit<ClosingWorkflow>(registry_, "workflow.closing").answer(ctx_, choice);
}

const std::optional<ClosePrompt>& App::close_prompt() const {
  return unit<ClosingWorkflow>(registry_, "workflow.closing").prompt();
}

bool App::quit_confirmed() const { return unit<ClosingWorkflow>(registry_, "workflow.closing").quit_confirmed(); }

const std::vector<RecoveryMeta>& App::offered_recoveries() const {
  return unit<RecoveryWorkflow>(registry_, "workflow.recovery").offered();
}

void App::write_recovery_copies() { unit<RecoveryWorkflow>(registry_, "workflow.recovery").write_copies(ctx_); }

// Asked through the request table and not through unit, so the caller depends on the request type
// alone and not on which unit serves it. Discarding goes the same way.
void App::restore_recoveries(const std::vector<std::string>& keys) { requests_.ask(ctx_, RestoreRecoveries{keys}); }

void App::discard_recoveries(const std::vector<std::string>& keys) { requests_.ask(ctx_, DiscardRecoveries{keys}); }

// Pending text is looked up by document, so the id decides whose text is returned.
const std::optional<fill_sign::PendingText>& App::fill_text(engine::DocumentId document) const {
  return unit<FillSignTool>(registry_, "tool.fill_sign").pending_text(document);
}

}  // namespace vl::desktop
