/*
 * Stores the callbacks handed over by a request and calls them: one looks for a path elsewhere,
 * the other receives this window's paths when their list changes.
 */
#include "windows_workflow.hpp"

#include <utility>

#include "desktop/core/ctx.hpp"
#include "desktop/core/tabs.hpp"
#include "engine/engine.hpp"

namespace vl::desktop {

void WindowsWorkflow::attach(CommandTable&, Requests& requests) {
  requests.answer<ShareWithOtherWindows>([this](Ctx&, ShareWithOtherWindows asked) { others_ = std::move(asked); });
  requests.answer<ShowInAnotherWindow>([this](Ctx&, ShowInAnotherWindow asked) {
    // With no callback stored the answer is false, so the asker still gets its reply.
    const bool shown = others_.shown_elsewhere && others_.shown_elsewhere(asked.path);
    if (asked.answered) asked.answered(shown);
  });
}

void WindowsWorkflow::upkeep(Ctx& ctx) {
  // Returning before told_ changes lets a non-empty list still go out once a callback arrives.
  if (!others_.holding) return;
  std::vector<std::string> held;
  for (const DocView& view : ctx.tabs().views()) {
    const engine::Document* document = ctx.engine().document(view.id);
    if (document && document->path()) held.push_back(document->path()->string());
  }
  if (held == told_) return;
  told_ = held;
  others_.holding(std::move(held));
}

}  // namespace vl::desktop
