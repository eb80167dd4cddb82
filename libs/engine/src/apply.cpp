// Applying edits on a working copy, and undo and redo by swapping whole
// document snapshots (a cos::Document copy shares everything but its change
// table, so a snapshot costs O(changes), not O(document)).
#include "detail/failure.hpp"
#include "detail/revision.hpp"
#include "engine/dispatch.hpp"
#include "engine/engine.hpp"
#include "engine/limits.hpp"
#include "engine/prepared_edit.hpp"
#include "engine/xfa_scripts.hpp"
#include "engine/xfa_values.hpp"
#include "forms/read_fields.hpp"

namespace vl::engine {
namespace {

bool needs_full_rewrite(const cos::Document& doc) { return doc.full_save_required() || doc.security_changed(); }

// The full names of the fields whose values the edit set, in edit order;
// a reset of the whole form names every field.
void filled_fields(const Edit& edit, const cos::Document& working, std::vector<std::string>& names) {
  std::visit(
      [&](const auto& e) {
        using T = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<T, FillField>) {
          names.push_back(e.field);
        } else if constexpr (std::is_same_v<T, ClearForm>) {
          // A list, even an empty one, means just those fields; no list means the whole form,
          // whose names are read from the edited document.
          if (e.fields) {
            names.insert(names.end(), e.fields->begin(), e.fields->end());
          } else {
            for (const forms::Field& field : forms::read_fields(working)) names.push_back(field.name);
          }
        } else if constexpr (std::is_same_v<T, RunJavaScript>) {
          for (const auto& change : e.changes) {
            if (change.value) names.push_back(change.name);
          }
        } else if constexpr (std::is_same_v<T, Batch>) {
          for (const Edit& inner : e.edits) filled_fields(inner, working, names);
        }
      },
      edit.value());
}

}  // namespace

// label_ is read from edit_, not from the parameter already moved from, so the class must declare
// edit_ before label_: members are initialised in declaration order.
PreparedEdit::PreparedEdit(DocumentId id, std::uint64_t version_key, FileBytes base, Edit edit, cos::Document working,
                           EditContext context, bool is_signed, std::optional<Passwords> derive_with)
    : id_(id),
      version_key_(version_key),
      base_(std::move(base)),
      edit_(std::move(edit)),
      label_(edit_.label()),
      working_(std::move(working)),
      context_(std::move(context)),
      is_signed_(is_signed),
      derive_with_(std::move(derive_with)) {}

// Works on the members alone; the session is not touched until commit. A failure caught by
// capture_failure and an error the edit reports itself both end up in outcome_.
void PreparedEdit::run(const base::Progress& progress) {
  context_.progress = progress;
  auto dispatched = detail::capture_failure([&] { return dispatch_edit(working_, edit_, context_); });
  if (!dispatched.ok()) {
    outcome_ = base::err(EngineError(EngineError::Other{label_ + " failed unexpectedly (" + dispatched.error() +
                                                        "); the document was not changed"}));
    return;
  }
  outcome_ = std::move(dispatched).value();
  if (!outcome_->ok()) return;
  // A signed file is not marked, as a full rewrite would break its signatures; commit records
  // instead that earlier values stay in it.
  if (outcome_->value().full_rewrite && !is_signed_) working_.require_full_save();
  // The view is worked out here only when prepare found that commit won't change the working copy
  // further; otherwise it would show an older document than the one installed.
  if (!derive_with_) return;
  const Passwords& passwords = *derive_with_;
  auto derived =
      detail::capture_failure([&] { return derive_view(working_, passwords.view, passwords.file == passwords.view); });
  // A failed view leaves outcome_ a success; commit finds the error in derived_ and rolls the edit
  // back.
  derived_ =
      derived.ok()
          ? std::move(derived).value()
          : base::Result<DerivedView, EngineError>(base::err(EngineError(EngineError::ReopenFailed{derived.error()})));
}

// The three stages in one call. When they are run apart, commit checks that the session hasn't
// changed in between.
base::Status<EngineError> Engine::apply(DocumentId id, Edit edit, const base::Progress& progress) {
  VL_TRY(PreparedEdit prepared, prepare(id, std::move(edit)));
  prepared.run(progress);
  return commit(std::move(prepared));
}

base::Result<PreparedEdit, EngineError> Engine::prepare(DocumentId id, Edit edit) {
  const std::optional<std::int64_t> time = now_seconds();
  const CivilDate today = clock();
  VL_TRY(Document * session, document_mut(id));

  EditContext context(time, session->version_key());
  context.today = today;
  context.page_count = session->view_.pages.size();
  context.javascript = javascript_enabled();
  context.document_name = session->name();
  context.signed_document = session->is_signed();
  if (context.javascript) context.xfa_runtime = session->xfa_scripts_;
  context.xfa_data_object = session->xfa_data_stream_;
  if (!session->parsed_) return base::err(EngineError(EngineError::NotEditable{*session->not_editable_reason_}));
  const ParsedDocument& parsed = *session->parsed_;
  if (const auto perms = parsed.document.permissions()) VL_CHECK(edit.required_permission(*perms));
  // Matches commit: no XFA data or form scripts to follow the edit, and
  // the full refresh after it.
  const bool full_view = edit.scope() == EditScope::Document || edit.scope() == EditScope::Fields;
  std::optional<Passwords> derive_with;
  if (full_view && !session->view_.xfa.has_value() && !context.xfa_runtime) {
    // Read before edit is moved below. With a password change the view must be derived with the
    // new passwords, as those are what commit installs.
    derive_with = edit.password_change().value_or(parsed.passwords);
  }
  // The version key and the base bytes are recorded so that commit can tell whether the session
  // still holds what was cloned.
  return PreparedEdit(id, session->version_key(), parsed.document.data(), std::move(edit), parsed.document.clone(),
                      std::move(context), session->is_signed(), std::move(derive_with));
}

// Everything that can refuse the edit comes before the swap, so those returns leave the session as
// it was. After the swap only the view can fail, and that is rolled back. The session's notes,
// messages and numbers are set last, once nothing can fail.
base::Status<EngineError> Engine::commit(PreparedEdit prepared) {
  VL_TRY(Document * session, document_mut(prepared.id_));
  if (!prepared.outcome_) {
    return base::err(EngineError(EngineError::Other{prepared.label_ + " was not worked out"}));
  }
  VL_TRY(const DispatchResult result, std::move(*prepared.outcome_));
  // Without this, an edit worked out on an older state would overwrite whatever was done since.
  if (!session->parsed_ || session->version_key() != prepared.version_key_ ||
      session->parsed_->document.data() != prepared.base_) {
    return base::err(EngineError(
        EngineError::Other{"the document changed while " + prepared.label_ + " was worked out; it was not applied"}));
  }
  ParsedDocument& parsed = *session->parsed_;
  const Edit& edit = prepared.edit_;
  const std::string& label = prepared.label_;
  const bool is_signed = prepared.is_signed_;
  cos::Document& working = prepared.working_;
  EditContext& context = prepared.context_;
  // An XFA form's data follows its fields, so that XFA viewers show them.
  const bool xfa_form =
      session->view_.xfa.has_value() && (edit.scope() == EditScope::Document || edit.scope() == EditScope::Fields);
  // A local copy: the session's own id is replaced only at the end, so a refused edit can't leave
  // it naming a stream that was never committed.
  std::optional<cos::ObjectId> xfa_stream = context.xfa_data_object;
  std::vector<std::string> form_messages;
  const auto write_values = [&]() -> base::Status<EngineError> {
    auto written = detail::capture_failure([&] { return write_xfa_values(working, xfa_stream); });
    if (!written.ok() || !written->ok()) {
      const std::string text =
          !written.ok() ? "writing the XFA data failed unexpectedly (" + written.error() + ")" : written->error();
      return base::err(EngineError(EngineError::WriteFailed{text}));
    }
    form_messages = std::move(*written).value();
    return base::ok_status<EngineError>();
  };
  // The data gets the new values before the scripts run; the second write below carries over what
  // the scripts changed, and its messages replace the first's.
  if (xfa_form) VL_CHECK(write_values());
  // The form's own scripts answer the new values: change, exit, validate
  // and the calculations; their changes are in the data and fields after.
  std::vector<std::string> filled;
  if (context.xfa_runtime) filled_fields(edit, working, filled);
  if (!filled.empty()) {
    xfa::ScriptSession scripts{context.script_outcome, 0, xfa_stream, false, std::nullopt};
    auto ran = detail::capture_failure(
        [&] { return xfa::run_edit_scripts(working, context.xfa_runtime->form, filled, scripts); });
    if (!ran.ok() || !ran->ok()) {
      // Scripts that fail don't stop the edit; the error is kept for the session's script outcome.
      // A refusal does stop it.
      context.script_outcome.errors.push_back(!ran.ok() ? "the form's scripts failed unexpectedly (" + ran.error() + ")"
                                                        : ran->error());
    }
    if (scripts.refused) return base::err(EngineError(EngineError::Message{*scripts.refused}));
    xfa_stream = scripts.data_object;
    context.scripts_abandoned = context.scripts_abandoned || scripts.abandoned;
    if (xfa_form) VL_CHECK(write_values());
  }
  // Only a need the edit itself brought in is refused: if the document already had to be rewritten
  // before it, the edit goes through.
  if (is_signed && needs_full_rewrite(working) && !needs_full_rewrite(parsed.document)) {
    return base::err(EngineError(EngineError::SignedRewrite{label}));
  }

  std::vector<std::string> signature_warnings;
  if (is_signed) {
    for (const BrokenSignature& broken : session->broken_signatures(working)) {
      signature_warnings.push_back(broken_signature_warning(broken));
    }
  }

  // Commit: the previous state goes on the undo list.
  Passwords passwords = edit.password_change().value_or(parsed.passwords);
  // After the two swaps working and passwords hold the old state, which then moves into the undo
  // entry; state_ still has the old number, as it changes only after success.
  std::swap(parsed.document, working);
  std::swap(parsed.passwords, passwords);
  parsed.undo.push_back(UndoEntry{label, std::move(working), std::move(passwords), edit.scope(), session->state_});
  if (parsed.undo.size() > kMaxUndoSteps) parsed.undo.pop_front();
  parsed.redo.clear();
  session->sync_password();
  base::Status<EngineError> outcome = base::ok_status<EngineError>();
  // A view made in run is installed as it is; if making it failed, that error counts as a failed
  // refresh; with none made, the session refreshes for the edit's scope.
  if (prepared.derived_ && prepared.derived_->ok()) {
    session->install_view(std::move(*prepared.derived_).value());
  } else if (prepared.derived_) {
    outcome = base::err(std::move(*prepared.derived_).error());
  } else {
    auto refreshed = detail::capture_failure([&] { return session->refresh_scoped(edit.scope()); });
    outcome = refreshed.ok()
                  ? std::move(refreshed).value()
                  : base::Status<EngineError>(base::err(EngineError(EngineError::ReopenFailed{refreshed.error()})));
  }
  if (!outcome.ok()) {
    // Roll back: the session shows the state it had before the edit.
    UndoEntry entry = std::move(parsed.undo.back());
    parsed.undo.pop_back();
    parsed.document = std::move(entry.document);
    parsed.passwords = std::move(entry.passwords);
    session->sync_password();
    (void)detail::capture_failure([&] { return session->refresh(); });
    return outcome;
  }
  // Numbers are not reused: after states 4 and 5 and one undo, state_ is 4 and a new edit gets 6,
  // so it can't pass for the undone 5.
  session->state_ = ++session->states_made_;
  session->earlier_values_kept_ = session->earlier_values_kept_ || (result.full_rewrite && is_signed);
  detail::raise_revision(session->revision_);
  session->edit_notes_ = result.notes;
  session->signature_warnings_ = std::move(signature_warnings);
  session->form_import_ = result.form_import;
  if (xfa_form) {
    session->xfa_data_stream_ = xfa_stream;
    session->form_messages_ = std::move(form_messages);
  }
  if (context.xfa_runtime) {
    session->xfa_data_stream_ = xfa_stream;
    session->script_outcome_ = std::move(context.script_outcome);
  } else if (!session->has_form_scripts()) {
    // A form's field scripts: what failed in this edit.
    session->script_outcome_ = std::move(context.script_outcome);
  }
  // Later edits find no runtime and run no form scripts. The notice is added after form_messages_
  // was replaced above, or it would be lost.
  if (context.scripts_abandoned) {
    session->xfa_scripts_ = nullptr;
    session->form_messages_.push_back(xfa::kScriptsOffNotice);
  }
  return base::ok_status<EngineError>();
}

namespace {

// One undo or redo: the newest entry of from is swapped with the current
// state and its counterpart goes onto to, with the state's number. The
// swap stays even when the refresh fails.
base::Result<std::string, EngineError> swap_step(Document& session, ParsedDocument& parsed, std::deque<UndoEntry>& from,
                                                 std::deque<UndoEntry>& to, std::uint64_t& revision,
                                                 std::uint64_t& state) {
  // The same entry is reused: after the swaps it holds the state being left, which is what the
  // other list needs. Label and scope are copied out before it moves.
  UndoEntry entry = std::move(from.back());
  from.pop_back();
  std::swap(entry.document, parsed.document);
  std::swap(entry.passwords, parsed.passwords);
  std::swap(entry.state, state);
  const std::string label = entry.label;
  const EditScope scope = entry.scope;
  to.push_back(std::move(entry));
  session.sync_password();
  auto refreshed = session.refresh_scoped(scope);
  // Raised before the refresh's result is looked at, since the document has changed either way.
  detail::raise_revision(revision);
  if (!refreshed.ok()) return base::err(std::move(refreshed).error());
  return label;
}

}  // namespace

// Notes, warnings and the import result belong to the edit last applied, so they are cleared, but
// only once there is something to undo.
base::Result<std::string, EngineError> Engine::undo(DocumentId id) {
  VL_TRY(Document * session, document_mut(id));
  if (!session->parsed_ || session->parsed_->undo.empty()) return base::err(EngineError(EngineError::NothingToUndo{}));
  ParsedDocument& parsed = *session->parsed_;
  session->edit_notes_.clear();
  session->signature_warnings_.clear();
  session->form_import_.reset();
  return swap_step(*session, parsed, parsed.undo, parsed.redo, session->revision_, session->state_);
}

// The mirror of undo with the two lists exchanged. An entry moves from one list to the other, so
// their total length stays the same and needs no trimming.
base::Result<std::string, EngineError> Engine::redo(DocumentId id) {
  VL_TRY(Document * session, document_mut(id));
  if (!session->parsed_ || session->parsed_->redo.empty()) return base::err(EngineError(EngineError::NothingToRedo{}));
  ParsedDocument& parsed = *session->parsed_;
  session->edit_notes_.clear();
  session->signature_warnings_.clear();
  session->form_import_.reset();
  return swap_step(*session, parsed, parsed.redo, parsed.undo, session->revision_, session->state_);
}

}  // namespace vl::engine
