/*
 * Applies one edit to a working document by sending each kind held in the edit's variant to its
 * handler. Password protection, security removal and batches have handlers of their own; the
 * generic lambda passes the other kinds to apply_edit, where overload resolution picks the
 * function. A batch calls dispatch_edit again for each member, so batches may nest, and folds the
 * results into one.
 */
#include "engine/dispatch.hpp"

#include "a11y_handlers.hpp"
#include "base/overloaded.hpp"
#include "comment_handlers.hpp"
#include "content_handlers.hpp"
#include "form_handlers.hpp"
#include "measure_handlers.hpp"
#include "page_handlers.hpp"
#include "redaction_handlers.hpp"
#include "security_edits.hpp"
#include "standards_handlers.hpp"

namespace vl::engine {

base::Result<DispatchResult, EngineError> dispatch_edit(cos::Document& working, const Edit& edit,
                                                        EditContext& context) {
  return std::visit(
      base::Overloaded{
          [&](const ProtectWithPassword& e) { return detail::protect_with_password(working, e, context); },
          [&](const RemoveSecurity&) { return detail::remove_security(working); },
          [&](const Batch& batch) -> base::Result<DispatchResult, EngineError> {
            DispatchResult result;
            for (const Edit& e : batch.edits) {
              // Pages kept in the context serve a run of AddComment edits only. For add, add,
              // rotate, add they are dropped once, just before the rotation.
              if (!std::holds_alternative<AddComment>(e.value())) context.comment_pages.reset();
              // A failing member ends the batch with its error; members before it have already
              // changed working, and nothing here takes that back.
              VL_TRY(const DispatchResult one, dispatch_edit(working, e, context));
              result.full_rewrite = result.full_rewrite || one.full_rewrite;
              result.notes.insert(result.notes.end(), one.notes.begin(), one.notes.end());
              if (one.form_import) result.form_import = one.form_import;
            }
            return result;
          },
          // Pages, bookmarks, labels, information and the initial view;
          // comments, marks and links; what pages draw; form fields.
          [&](const auto& e) { return detail::apply_edit(working, e, context); },
      },
      edit.value());
}

}  // namespace vl::engine
