// Steps tests take on the whole application that the program takes through
// a request or a unit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "desktop/canvas/canvas.hpp"
#include "desktop/core/app.hpp"
#include "desktop/requests/core.hpp"
#include "workflows/recovery/recovery_workflow.hpp"

namespace vl::desktop::test {

// The tab goes without asking, as a confirmed close does.
inline void close_document_at(App& app, std::size_t index) { app.ctx().requests().ask(app.ctx(), CloseTab{index}); }

// The active tab shows that page.
inline void go_to_page(App& app, std::uint64_t page) {
  DocView* view = app.active_view();
  const engine::Document* document = view ? app.engine().document(view->id) : nullptr;
  if (document) canvas::go_to_page(*view, page, document->view().pages.size());
}

// The copies of the changed documents, written before it returns.
inline bool write_recovery_copies(App& app) {
  app.unit<RecoveryWorkflow>().write_copies(app.ctx());
  return app.ctx().jobs().settle(10);
}

}  // namespace vl::desktop::test
