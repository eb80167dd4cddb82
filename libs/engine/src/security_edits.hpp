// Handlers of the edits that change a document's password security.
#pragma once

#include "base/result.hpp"
#include "cos/document.hpp"
#include "engine/dispatch.hpp"
#include "engine/edit.hpp"
#include "engine/edit_context.hpp"

namespace vl::engine::detail {

base::Result<DispatchResult, EngineError> protect_with_password(cos::Document& working, const ProtectWithPassword& edit,
                                                                EditContext& context);
base::Result<DispatchResult, EngineError> remove_security(cos::Document& working);

}  // namespace vl::engine::detail
