// Handlers of the page, bookmark, page-label, document-information and
// initial-view edits: each calls one operation of the page organisation
// library on the working copy and passes its error on as it is. None draws
// on the edit context. A second file an edit carries is read for that edit
// only.
#pragma once

#include "base/result.hpp"
#include "cos/document.hpp"
#include "engine/dispatch.hpp"
#include "engine/edit_context.hpp"
#include "engine/page_edits.hpp"

namespace vl::engine::detail {

using Handled = base::Result<DispatchResult, EngineError>;

Handled apply_edit(cos::Document& working, const RotatePages& edit, EditContext& context);
// Succeeds with full_rewrite: the next save rewrites the whole file.
Handled apply_edit(cos::Document& working, const DeletePages& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const MovePages& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const InsertBlankPage& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const DuplicatePages& edit, EditContext& context);
// The source is read for this edit only, without a password; a file that
// can't be used fails with CantUse "couldn't use {name}: {reason}".
Handled apply_edit(cos::Document& working, const ReplacePages& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const SetPageBoxes& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const SetInfo& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const InsertPagesFrom& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const AddBookmark& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const RenameBookmark& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const DeleteBookmark& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const MoveBookmark& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const SetBookmarkPage& edit, EditContext& context);
// The document's tagged headings under a new first bookmark "Untitled".
Handled apply_edit(cos::Document& working, const BookmarksFromStructure& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const NumberPages& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const SetInitialView& edit, EditContext& context);

}  // namespace vl::engine::detail
