// Handlers of the figure edits: the element's number with the generation
// the document holds, handed to the accessibility library, whose error
// text is passed on.
#pragma once

#include "base/result.hpp"
#include "cos/document.hpp"
#include "engine/a11y_edits.hpp"
#include "engine/dispatch.hpp"
#include "engine/edit_context.hpp"

namespace vl::engine::detail {

base::Result<DispatchResult, EngineError> apply_edit(cos::Document& working, const SetAltText& edit, EditContext&);
base::Result<DispatchResult, EngineError> apply_edit(cos::Document& working, const MarkDecorative& edit, EditContext&);

}  // namespace vl::engine::detail
