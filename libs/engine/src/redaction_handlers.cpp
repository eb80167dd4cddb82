/*
 * Overloads of apply_edit, picked by the edit's type, change the working document in place and
 * wrap a failure of the redaction library in an EngineError. Applying redactions alone uses the
 * context, for its progress, and alone returns notes telling the user what else was removed or
 * left over. The others succeed with an empty result.
 */
#include "redaction_handlers.hpp"

#include "redact/apply.hpp"
#include "redact/marks.hpp"
#include "redact/sanitize.hpp"

namespace vl::engine::detail {

Handled apply_edit(cos::Document& working, const ApplyRedactions& edit, EditContext& context) {
  // Keeps a missing page list distinct from an empty one. The span only views the edit's list,
  // which outlives the call.
  const std::optional<std::span<const std::uint64_t>> pages =
      edit.pages ? std::optional<std::span<const std::uint64_t>>(*edit.pages) : std::nullopt;
  const base::Result<redact::RedactionStats, redact::RedactError> applied =
      redact::apply_redactions(working, pages, context.progress);
  if (!applied.ok()) return base::err(EngineError(applied.error()));
  DispatchResult result;
  if (const std::uint64_t n = applied->images_unreadable; n > 0) {
    result.notes.push_back(std::to_string(n) + (n == 1 ? " image that could not be read was removed whole"
                                                       : " images that could not be read were removed whole"));
  }
  if (applied->xfa_removed) {
    std::string fields;
    // The separator goes before each name but the first: "a" and "b" give "a, b". With no names
    // the note falls back to a wording without a list.
    for (const std::string& name : applied->xfa_fields) fields += (fields.empty() ? "" : ", ") + name;
    result.notes.push_back(fields.empty() ? "the form's XFA packet was removed with the redacted fields"
                                          : "the form's XFA packet held the redacted field(s) " + fields +
                                                " too and was removed with them");
  }
  const std::vector<std::string> leftovers = redact::leftover_notes(applied->leftovers);
  result.notes.insert(result.notes.end(), leftovers.begin(), leftovers.end());
  return result;
}

Handled apply_edit(cos::Document& working, const RemoveRedactionMarks&, EditContext&) {
  const base::Result<std::uint64_t, redact::RedactError> removed = redact::remove_marks(working, std::nullopt);
  // Returning here leaves the save mode as it was; past it a full save is required even if the
  // count is 0.
  if (!removed.ok()) return base::err(EngineError(removed.error()));
  // Removed marks are left unreferenced; only a full rewrite leaves them out.
  working.require_full_save();
  return DispatchResult{};
}

Handled apply_edit(cos::Document& working, const RemoveHiddenInformation& edit, EditContext&) {
  const auto removed = redact::sanitize::sanitize_document(working, edit.categories);
  if (!removed.ok()) return base::err(EngineError(removed.error()));
  return DispatchResult{};
}

// The edit holds no choice of categories, so its parameter stays unnamed.
Handled apply_edit(cos::Document& working, const SanitizeDocument&, EditContext&) {
  const auto removed = redact::sanitize::sanitize_all(working);
  if (!removed.ok()) return base::err(EngineError(removed.error()));
  return DispatchResult{};
}

}  // namespace vl::engine::detail
