/*
 * Finds out which signatures an edit would newly break, so that a warning can be given beforehand.
 * signatures_broken_by runs the edit as a trial and passes the resulting document to
 * broken_signatures, which compares it and the present document with what each signature covered.
 * broken_signature_warning turns one result into a sentence.
 */
#include "engine/signature_effects.hpp"

#include "engine/dispatch.hpp"
#include "engine/engine.hpp"
#include "sign/modification.hpp"
#include "sign/verify_cache.hpp"

namespace vl::engine {
namespace {

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  // The separator goes before every part but the first: "a" and "b" give "a, b".
  for (const std::string& part : parts) out += (out.empty() ? "" : ", ") + part;
  return out;
}

}  // namespace

std::string broken_signature_warning(const BrokenSignature& broken) {
  return std::string("The ") + (broken.certification ? "certification" : "signature") + " by " + broken.signer +
         " will no longer be valid: it does not permit " + joined(broken.changes) + ".";
}

std::vector<BrokenSignature> Document::broken_signatures(const cos::Document& after) const {
  std::vector<BrokenSignature> out;
  if (!parsed_ || !signatures_) return out;
  const cos::Document& now = parsed_->document;
  using Kind = sign::pdf::Modification::Kind;
  for (const sign::pdf::SignatureInfo& info : *signatures_) {
    // A signature already found to be broken is left out, since the edit can't be what breaks it.
    if (!info.is_signed || info.signed_length == 0 || info.modification.kind == Kind::NotPermitted) continue;
    const std::optional<cos::Document> signed_version =
        verify_cache_->signed_revision(now, now.data(), info.signed_length);
    if (!signed_version) continue;  // verification already reports that it does not read
    // Stays empty for a signature without a certification permission, and the analysis is then
    // given no level.
    std::optional<int> level;
    if (info.docmdp_permission) level = *info.docmdp_permission;
    // Changes made earlier and not yet saved count as they will once saved:
    // only a change that breaks what was intact until now is news.
    if (sign::pdf::analyze_changes(now, &*signed_version, level).kind == Kind::NotPermitted) continue;
    sign::pdf::Modification then = sign::pdf::analyze_changes(after, &*signed_version, level);
    if (then.kind != Kind::NotPermitted) continue;
    out.push_back(
        {info.signer.value_or("an unknown signer"), info.docmdp_permission.has_value(), std::move(then.changes)});
  }
  return out;
}

base::Result<std::vector<BrokenSignature>, EngineError> Engine::signatures_broken_by(DocumentId id, Edit edit) {
  {
    VL_TRY(const Document* session, document_mut(id));
    // An unsigned document has nothing to break, so the trial run is spared.
    if (!session->is_signed()) return std::vector<BrokenSignature>{};
  }
  VL_TRY(PreparedEdit prepared, prepare(id, std::move(edit)));
  prepared.derive_with_.reset();  // only the changed objects are looked at
  prepared.run();
  // An edit that fails gives its own error here, not an empty list that would read as harmless.
  if (!prepared.outcome_->ok()) return base::err(prepared.outcome_->error());
  VL_TRY(const Document* session, document_mut(id));
  return session->broken_signatures(prepared.working_);
}

}  // namespace vl::engine
