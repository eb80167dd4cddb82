// Handlers of the form-field edits: each hands its edit to the form
// library and passes its error on.
#pragma once

#include "base/result.hpp"
#include "cos/document.hpp"
#include "engine/dispatch.hpp"
#include "engine/edit_context.hpp"
#include "engine/form_edits.hpp"

namespace vl::engine::detail {

using Handled = base::Result<DispatchResult, EngineError>;

// The overload is chosen by the edit's type, so a new form edit needs its own here.
Handled apply_edit(cos::Document& working, const AddField& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const SetFieldProperties& edit, EditContext& context);
// Stores the picture in the document first, because the field refers to it by object id.
Handled apply_edit(cos::Document& working, const SetFieldImage& edit, EditContext& context);
// Adding no copy at all counts as an error, not as a silent success.
Handled apply_edit(cos::Document& working, const DuplicateField& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const DeleteField& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const SetTabOrder& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const MoveFieldInTabOrder& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const FillField& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const ClearForm& edit, EditContext& context);
// Fields that refuse their value don't fail the import; they are listed in the notes and in
// form_import.
Handled apply_edit(cos::Document& working, const ImportData& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const RunJavaScript& edit, EditContext& context);
// Carries the script session's data object back into the context even when the run fails.
Handled apply_edit(cos::Document& working, const RunFormScript& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const SetDocumentScript& edit, EditContext& context);
// Stores the script before recalculating, so the new script takes part.
Handled apply_edit(cos::Document& working, const SetFieldScript& edit, EditContext& context);

}  // namespace vl::engine::detail
