// Handlers of the redaction and hidden-information edits: each hands its edit to the redaction
// library, passes its error on and marks the file for a full rewrite.
#pragma once

#include "base/result.hpp"
#include "cos/document.hpp"
#include "engine/dispatch.hpp"
#include "engine/edit_context.hpp"
#include "engine/redaction_edits.hpp"

namespace vl::engine::detail {

using Handled = base::Result<DispatchResult, EngineError>;

Handled apply_edit(cos::Document& working, const ApplyRedactions& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const RemoveRedactionMarks& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const RemoveHiddenInformation& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const SanitizeDocument& edit, EditContext& context);

}  // namespace vl::engine::detail
