// The single place where an edit changes a document. Apply runs it on a
// working copy and keeps the copy only when it succeeds; the dispatcher
// itself checks no permission and no signature.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "engine/edit.hpp"
#include "engine/edit_context.hpp"
#include "engine/error.hpp"

namespace vl::engine {

// What a successful edit asks of the next save.
struct DispatchResult {
  // The next save must rewrite the whole file (unless the document is
  // signed, where apply keeps it incremental).
  bool full_rewrite = false;
  // What the edit has to tell beyond success, one sentence each.
  std::vector<std::string> notes;
  // An import of form data: what it set and what the calculation changed.
  std::optional<FormImport> form_import;
};

// Runs the edit's handler on working. The first error of a batch ends it;
// the working copy may then hold half a change and must be dropped.
base::Result<DispatchResult, EngineError> dispatch_edit(cos::Document& working, const Edit& edit, EditContext& context);

}  // namespace vl::engine
