// Handlers of the edits of what pages draw: each calls the page editing
// library on the working copy and passes its error on as it is.
#pragma once

#include "base/result.hpp"
#include "cos/document.hpp"
#include "engine/content_edits.hpp"
#include "engine/dispatch.hpp"
#include "engine/edit_context.hpp"

namespace vl::engine::detail {

using Handled = base::Result<DispatchResult, EngineError>;

// Date tokens show the context's day.
Handled apply_edit(cos::Document& working, const HeaderFooter& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const Watermark& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const Background& edit, EditContext& context);
// Every page; "there is nothing to remove" when none carried the kind.
Handled apply_edit(cos::Document& working, const RemovePageDecoration& edit, EditContext& context);

Handled apply_edit(cos::Document& working, const AddText& edit, EditContext& context);
// The picture stored first; without a rect centred at its natural size.
Handled apply_edit(cos::Document& working, const AddImage& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const EditAddedItem& edit, EditContext& context);
// "that item is not an image" for a text item or no item at all.
Handled apply_edit(cos::Document& working, const ReplaceAddedImage& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const DeleteAddedItem& edit, EditContext& context);

// "page {p} has no image {i}" (1-based) before anything is stored; form
// artwork is never replaced by a picture.
Handled apply_edit(cos::Document& working, const EditImage& edit, EditContext& context);

Handled apply_edit(cos::Document& working, const MoveObjects& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const EditTextLine& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const RecognizeText& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const EditParagraph& edit, EditContext& context);

// Every page; annotations that cannot be drawn stay, named in a warning.
Handled apply_edit(cos::Document& working, const Flatten& edit, EditContext& context);
Handled apply_edit(cos::Document& working, const FlattenFillSign& edit, EditContext& context);

}  // namespace vl::engine::detail
