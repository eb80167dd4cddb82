// What tests still reach through App of the units that now own it: each
// goes once its tests drive the unit itself.
#include "desktop/core/app.hpp"
#include "dialogs/bulk_fields/bulk_fields_dialog.hpp"
#include "dialogs/duplicate_field/duplicate_field_dialog.hpp"
#include "dialogs/extract/extract_dialog.hpp"
#include "dialogs/field_props/field_props_dialog.hpp"
#include "dialogs/password/password_prompt.hpp"
#include "dialogs/replace_pages/replace_pages_dialog.hpp"
#include "dialogs/rotate/rotate_dialog.hpp"
#include "dialogs/signature/signature_unit.hpp"
#include "dialogs/split/split_dialog.hpp"
#include "tools/fill_sign/fill_sign_tool.hpp"
#include "views/combine/combine_unit.hpp"
#include "workflows/open_save/open_save_workflow.hpp"

namespace vl::desktop {
namespace {

// Takes the registry as const yet hands out a mutable view, so const and non-const App methods can
// both use it.
CombineFilesView& combine_view(const Registry& registry) { return registry.unit<CombineFilesView>(); }

}  // namespace

// The reference is to the dialog's own optional, not a copy: a test that writes to it or resets it
// changes what the dialog itself holds.
std::optional<dialogs::DuplicateFieldState>& App::duplicate_field() {
  return registry_.unit<DuplicateFieldDialog>().state();
}

dialogs::RotatePagesState& App::rotate_pages() { return registry_.unit<RotateDialog>().state(); }

// Works on what the dialog already holds, so a test first sets the choice through rotate_pages()
// and then calls this.
void App::rotate_chosen_pages() { registry_.unit<RotateDialog>().confirmed(ctx_); }

dialogs::ExtractState& App::extract_pages() { return registry_.unit<ExtractDialog>().state(); }

void App::open_extract_dialog() { registry_.unit<ExtractDialog>().open(ctx_); }

// Takes no arguments: the choice is whatever extract_pages() holds at the time of the call.
void App::extract_active() { registry_.unit<ExtractDialog>().confirmed(ctx_); }

// Unlike the rotate, extract and replace calls, the choice comes in as an argument, so no dialog
// state has to be filled in first.
void App::split_active(const dialogs::SplitChoice& choice) { registry_.unit<SplitDialog>().split(ctx_, choice); }

std::optional<dialogs::ReplaceState>& App::replace_pages() { return registry_.unit<ReplacePagesDialog>().state(); }

void App::replace_chosen_pages() { registry_.unit<ReplacePagesDialog>().confirmed(ctx_); }

std::optional<prepare::FieldPropsState>& App::field_props_state() { return registry_.unit<FieldPropsDialog>().state(); }

std::optional<bulk_fields::BulkFieldState>& App::bulk_field_state() {
  return registry_.unit<BulkFieldsDialog>().state();
}

fill_sign::SignatureMark& App::signature_mark() { return registry_.unit<SignatureDialog>().mark(); }

// The number of openings serves as the revision, the same type of number that
// on_signature_image_picked passes on with a picture.
std::uint64_t App::signature_dialog_revision() { return registry_.unit<SignatureDialog>().openings(); }

void App::on_signature_image_picked(std::uint64_t revision, bool initials, const std::filesystem::path& path) {
  registry_.unit<SignatureDialog>().picture_chosen(ctx_, revision, initials, path);
}

bool App::password_prompt() const { return registry_.unit<PasswordPrompt>().waiting(ctx_); }

std::optional<std::string> App::prompt_error() const { return registry_.unit<PasswordPrompt>().error(); }

// No password and an empty password are different answers, and the optional keeps them apart all
// the way to the prompt.
void App::answer_password_prompt(std::optional<std::string> password) {
  registry_.unit<PasswordPrompt>().answer(ctx_, std::move(password));
}

// Called on the class, not on a registered unit: this path needs nothing but ctx_, as do the other
// opening and saving calls here except set_image_continuation.
void App::open_file(const std::string& path) { OpenSaveWorkflow::open_file(ctx_, path); }

void App::open_path(const std::string& path) { OpenSaveWorkflow::open_path(ctx_, path); }

// Name, path and bytes are taken by value and moved on, so a caller that moves its file bytes in
// avoids a copy of them.
base::Status<std::string> App::open_contents(std::string name, std::optional<std::string> path,
                                             engine::FileBytes bytes) {
  return OpenSaveWorkflow::open_contents(ctx_, std::move(name), std::move(path), std::move(bytes));
}

base::Status<std::string> App::open_pdf_bytes(std::string name, std::optional<std::string> path,
                                              engine::FileBytes bytes, std::optional<std::string> password,
                                              std::optional<RecoveryMeta> recovery) {
  return OpenSaveWorkflow::open_pdf_bytes(ctx_, std::move(name), std::move(path), std::move(bytes), std::move(password),
                                          std::move(recovery));
}

void App::pick_files_to_insert(std::optional<std::uint64_t> position) {
  OpenSaveWorkflow::pick_files_to_insert(ctx_, position);
}

void App::set_image_continuation(ImagePurpose purpose, ImageContinuation continuation) {
  // The stored function captures this, so the App has to outlive the workflow's use of it. It
  // drops the Ctx it is handed and passes the App instead, which is what the continuation expects.
  registry_.unit<OpenSaveWorkflow>().set_follow_up(
      purpose, [this, continuation = std::move(continuation)](Ctx&, const std::filesystem::path& file,
                                                              const ImageRequestData& data) {
        // An empty continuation is allowed and does nothing; calling an empty std::function would
        // throw.
        if (continuation) continuation(*this, file, data);
      });
}

// The span only refers to the bytes, so the caller must keep them alive for the whole call.
void App::save_bytes_to(base::ByteSpan bytes, const std::filesystem::path& path) {
  OpenSaveWorkflow::save_bytes(ctx_, bytes, path);
}

void App::open_combine() { combine_view(registry_).open(ctx_); }

bool App::showing_combine() const { return combine_view(registry_).showing(ctx_); }

combine_ui::CombineState& App::combine() { return combine_view(registry_).list(); }

// The same list as the overload above, but read-only through a const App.
const combine_ui::CombineState& App::combine() const { return combine_view(registry_).list(); }

void App::add_paths_to_combine(const std::vector<std::string>& paths) {
  combine_view(registry_).add_paths(ctx_, paths);
}

void App::add_to_combine(std::vector<std::pair<std::string, engine::FileBytes>> files) {
  combine_view(registry_).add(ctx_, std::move(files));
}

void App::run_combine() { combine_view(registry_).run(ctx_); }

// Returned by value, as are the expanded rows and the preview below: a test holds a snapshot and
// has to ask again after further frames.
std::vector<std::optional<combine_grid::EntryStatus>> App::combine_thumbnails_state() const {
  return combine_view(registry_).thumbnails();
}

std::vector<std::size_t> App::combine_expanded_state() const { return combine_view(registry_).expanded(); }

std::optional<CombinePreview> App::combine_preview_state() const { return combine_view(registry_).preview(); }

std::size_t App::combine_pending() const { return combine_view(registry_).pending(); }

// Asks the pickers, not the combine view: the question is pending while a picker for AddChoice
// exists, and a null pointer means there is none.
bool App::adding_to_combine() const { return pickers_.asking<CombineFilesView::AddChoice>() != nullptr; }

void App::answer_combine_choice(std::optional<std::string> path) {
  // Turns the text into a filesystem path and keeps a missing path missing, so an answer without a
  // file still reaches whoever asked.
  answer_choice<CombineFilesView::AddChoice>(path ? std::optional<std::filesystem::path>(*path) : std::nullopt);
}

// Pending text is looked up per document, and the reference leads into the tool's own storage.
const std::optional<fill_sign::PendingText>& App::fill_text(engine::DocumentId document) const {
  return registry_.unit<FillSignTool>().pending_text(document);
}

}  // namespace vl::desktop
