// Handler of the PDF/A edit: the preflight library's fixes, its document
// error passed on as text.
#pragma once

#include "base/result.hpp"
#include "cos/document.hpp"
#include "engine/dispatch.hpp"
#include "engine/edit_context.hpp"
#include "engine/standards_edits.hpp"

namespace vl::engine::detail {

base::Result<DispatchResult, EngineError> apply_edit(cos::Document& working, const SaveAsPdfa& edit,
                                                     EditContext& context);

}  // namespace vl::engine::detail
