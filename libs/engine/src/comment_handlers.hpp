// Handlers of the comment, mark and link edits: each hands its edit to the
// annotation library, dating and naming what it creates or changes with a
// fresh item stamp where the edit leaves a trace in the comment.
#pragma once

#include "base/result.hpp"
#include "cos/document.hpp"
#include "engine/comment_edits.hpp"
#include "engine/dispatch.hpp"
#include "engine/edit_context.hpp"

namespace vl::engine::detail {

using Handled = base::Result<DispatchResult, EngineError>;

// The edit's type selects the overload, so a caller can hand over any of these edits with the same
// three arguments. A further edit type needs an overload of this shape.
Handled apply_edit(cos::Document& working, const AddComment& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const AddPictureStamp& edit, EditContext& context);
// The context is not used for a deletion; the parameter is there to keep the signature uniform.
Handled apply_edit(cos::Document& working, const DeleteComment& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const EditComment& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const Reply& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const SetReviewStatus& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const Erase& edit, EditContext& context);
// Works from a page and quads, so no comment has to exist beforehand.
Handled apply_edit(cos::Document& working, const ReplaceText& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const SetCheckmark& edit, EditContext& context);
// Leaves the context unused too, since locking asks for no stamp.
Handled apply_edit(cos::Document& working, const LockComment& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const MoveComment& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const ResizeComment& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const StyleComment& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const FillComment& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const SetCommentInfo& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const AddLink& edit, EditContext& context);
// Takes page and index straight from the edit, where the comment edits go through edit.comment.
Handled apply_edit(cos::Document& working, const EditLink& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const DeleteLink& edit, EditContext& context);
// Returns an error, not an empty success, when no link was removed. An edit without a page list
// passes the library no page restriction.
Handled apply_edit(cos::Document& working, const RemoveAllLinks& edit, EditContext& context);
// Fails in the same way when no link was made from the edit's list.
Handled apply_edit(cos::Document& working, const CreateLinks& edit, EditContext& context);

}  // namespace vl::engine::detail
