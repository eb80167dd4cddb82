/*
 * Looks up the element's generation in the working copy at the moment of the call, so an edit
 * carries just the number, and turns the library's status into a dispatch result: a failure
 * becomes an engine message, a success a default result.
 */
#include "a11y_handlers.hpp"

#include "a11y/alt.hpp"

namespace vl::engine::detail {
namespace {

base::Result<DispatchResult, EngineError> handled(const base::Status<a11y::Error>& status) {
  if (!status.ok()) return base::err(EngineError(EngineError::Message{status.error().fmt()}));
  return DispatchResult{};
}

}  // namespace

base::Result<DispatchResult, EngineError> apply_edit(cos::Document& working, const SetAltText& edit, EditContext&) {
  return handled(a11y::alt::set_alternate_text(working, edit.element, working.generation(edit.element), edit.text));
}

base::Result<DispatchResult, EngineError> apply_edit(cos::Document& working, const MarkDecorative& edit, EditContext&) {
  return handled(a11y::alt::mark_decorative(working, edit.element, working.generation(edit.element)));
}

}  // namespace vl::engine::detail
