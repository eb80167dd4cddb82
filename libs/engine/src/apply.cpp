// Applying edits on a working copy, and undo and redo by swapping whole
// document snapshots (a cos::Document copy shares everything but its change
// table, so a snapshot costs O(changes), not O(document)).
#include "detail/failure.hpp"
#include "detail/revision.hpp"
#include "engine/dispatch.hpp"
#include "engine/engine.hpp"
#include "engine/limits.hpp"
#include "engine/xfa_values.hpp"

namespace vl::engine {
namespace {

bool needs_full_rewrite(const cos::Document& doc) { return doc.full_save_required() || doc.security_changed(); }

}  // namespace

base::Status<EngineError> Engine::apply(DocumentId id, Edit edit) {
  const std::optional<std::int64_t> time = now_seconds();
  const CivilDate today = clock();
  VL_TRY(Document * session, document_mut(id));

  EditContext context(time, session->version_key());
  context.today = today;
  context.page_count = session->view_.pages.size();
  context.javascript = javascript_enabled();
  context.document_name = session->name();
  const bool is_signed = session->is_signed();
  if (!session->parsed_) return base::err(EngineError(EngineError::NotEditable{*session->not_editable_reason_}));
  ParsedDocument& parsed = *session->parsed_;
  if (const auto perms = parsed.document.permissions()) VL_CHECK(edit.required_permission(*perms));

  const std::string label = edit.label();
  cos::Document working = parsed.document.clone();
  auto dispatched = detail::capture_failure([&] { return dispatch_edit(working, edit, context); });
  if (!dispatched.ok()) {
    return base::err(EngineError(
        EngineError::Other{label + " failed unexpectedly (" + dispatched.error() + "); the document was not changed"}));
  }
  VL_TRY(const DispatchResult result, std::move(dispatched).value());
  if (result.full_rewrite && !is_signed) working.require_full_save();
  // An XFA form's data follows its fields, so that XFA viewers show them.
  const bool xfa_form =
      session->view_.xfa.has_value() && (edit.scope() == EditScope::Document || edit.scope() == EditScope::Fields);
  std::optional<cos::ObjectId> xfa_stream = session->xfa_data_stream_;
  std::vector<std::string> form_messages;
  if (xfa_form) {
    auto written = detail::capture_failure([&] { return write_xfa_values(working, xfa_stream); });
    if (!written.ok() || !written->ok()) {
      const std::string text =
          !written.ok() ? "writing the XFA data failed unexpectedly (" + written.error() + ")" : written->error();
      return base::err(EngineError(EngineError::WriteFailed{text}));
    }
    form_messages = std::move(*written).value();
  }
  if (is_signed && needs_full_rewrite(working) && !needs_full_rewrite(parsed.document)) {
    return base::err(EngineError(EngineError::SignedRewrite{label}));
  }

  // Commit: the previous state goes on the undo list.
  Passwords passwords = edit.password_change().value_or(parsed.passwords);
  std::swap(parsed.document, working);
  std::swap(parsed.passwords, passwords);
  parsed.undo.push_back(UndoEntry{label, std::move(working), std::move(passwords), edit.scope()});
  if (parsed.undo.size() > kMaxUndoSteps) parsed.undo.pop_front();
  parsed.redo.clear();
  session->sync_password();
  auto refreshed = detail::capture_failure([&] { return session->refresh_scoped(edit.scope()); });
  base::Status<EngineError> outcome =
      refreshed.ok() ? std::move(refreshed).value()
                     : base::Status<EngineError>(base::err(EngineError(EngineError::ReopenFailed{refreshed.error()})));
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
  session->changed_ = true;
  detail::raise_revision(session->revision_);
  if (xfa_form) {
    session->xfa_data_stream_ = xfa_stream;
    session->form_messages_ = std::move(form_messages);
  }
  return base::ok_status<EngineError>();
}

namespace {

// One undo or redo: the newest entry of from is swapped with the current
// state and its counterpart goes onto to. The swap stays even when the
// refresh fails, so the step counts as a change either way.
base::Result<std::string, EngineError> swap_step(Document& session, ParsedDocument& parsed, std::deque<UndoEntry>& from,
                                                 std::deque<UndoEntry>& to, std::uint64_t& revision, bool& changed) {
  UndoEntry entry = std::move(from.back());
  from.pop_back();
  std::swap(entry.document, parsed.document);
  std::swap(entry.passwords, parsed.passwords);
  const std::string label = entry.label;
  const EditScope scope = entry.scope;
  to.push_back(std::move(entry));
  session.sync_password();
  auto refreshed = session.refresh_scoped(scope);
  changed = true;
  detail::raise_revision(revision);
  if (!refreshed.ok()) return base::err(std::move(refreshed).error());
  return label;
}

}  // namespace

base::Result<std::string, EngineError> Engine::undo(DocumentId id) {
  VL_TRY(Document * session, document_mut(id));
  if (!session->parsed_ || session->parsed_->undo.empty()) return base::err(EngineError(EngineError::NothingToUndo{}));
  ParsedDocument& parsed = *session->parsed_;
  return swap_step(*session, parsed, parsed.undo, parsed.redo, session->revision_, session->changed_);
}

base::Result<std::string, EngineError> Engine::redo(DocumentId id) {
  VL_TRY(Document * session, document_mut(id));
  if (!session->parsed_ || session->parsed_->redo.empty()) return base::err(EngineError(EngineError::NothingToRedo{}));
  ParsedDocument& parsed = *session->parsed_;
  return swap_step(*session, parsed, parsed.redo, parsed.undo, session->revision_, session->changed_);
}

}  // namespace vl::engine
