// Handlers of the page, bookmark, page-label, document-information and
// initial-view edits: each calls one operation of the page organisation
// library on the working copy and passes its error on as it is.
#pragma once

#include "base/result.hpp"
#include "cos/document.hpp"
#include "engine/dispatch.hpp"
#include "engine/page_edits.hpp"

namespace vl::engine::detail {

using Handled = base::Result<DispatchResult, EngineError>;

Handled apply_edit(cos::Document& working, const RotatePages& edit);
// Succeeds with full_rewrite: the next save rewrites the whole file.
Handled apply_edit(cos::Document& working, const DeletePages& edit);
Handled apply_edit(cos::Document& working, const MovePages& edit);
Handled apply_edit(cos::Document& working, const InsertBlankPage& edit);
Handled apply_edit(cos::Document& working, const SetPageBoxes& edit);
Handled apply_edit(cos::Document& working, const SetInfo& edit);
Handled apply_edit(cos::Document& working, const AddBookmark& edit);
Handled apply_edit(cos::Document& working, const RenameBookmark& edit);
Handled apply_edit(cos::Document& working, const DeleteBookmark& edit);
Handled apply_edit(cos::Document& working, const MoveBookmark& edit);
Handled apply_edit(cos::Document& working, const SetBookmarkPage& edit);
Handled apply_edit(cos::Document& working, const NumberPages& edit);
Handled apply_edit(cos::Document& working, const SetInitialView& edit);

}  // namespace vl::engine::detail
