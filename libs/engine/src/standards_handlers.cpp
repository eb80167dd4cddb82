/*
 * Runs the preflight fixes for the asked PDF/A level on the working document in place, and hands
 * back an empty result.
 */
#include "standards_handlers.hpp"

#include "preflight/fix.hpp"

namespace vl::engine::detail {

base::Result<DispatchResult, EngineError> apply_edit(cos::Document& working, const SaveAsPdfa& edit, EditContext&) {
  const auto fixed = preflight::preflight_fix(working, edit.level);
  if (!fixed.ok()) return base::err(EngineError(EngineError::Other{fixed.error().fmt()}));
  return DispatchResult{};
}

}  // namespace vl::engine::detail
