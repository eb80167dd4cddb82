/*
 * Carries out what a finished script left behind: its lines are written first, its actions then
 * run in the order they were asked, and its last alert is shown at the end. Each kind of action
 * has its own branch in one visitor, which hands the work to a command, the canvas, a request or a
 * notice.
 */
#include "script_outcome.hpp"

#include <algorithm>
#include <type_traits>

#include "desktop/canvas/canvas.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/prompts.hpp"
#include "engine/engine.hpp"

namespace vl::desktop {
namespace {

// The pointer leads into the list of views and holds only until that list changes, so it is looked
// up for each page request and not kept between actions.
DocView* tab_of(Ctx& ctx, engine::DocumentId document) {
  std::vector<DocView>& views = ctx.tabs().views();
  const auto found = std::ranges::find(views, document, &DocView::id);
  return found == views.end() ? nullptr : &*found;
}

// A command that fails is reported as a notice, and the actions after it still run.
void run_command(Ctx& ctx, std::string_view id) {
  if (auto ran = ctx.commands().run(ctx, id); !ran.ok()) ctx.notices().show(ran.error());
}

}  // namespace

void apply_script_outcome(Ctx& ctx, ConsoleOutput& output, engine::DocumentId document,
                          const js::ScriptOutcome& outcome) {
  for (const std::string& line : outcome.console_lines) output.append(line);
  for (const std::string& note : outcome.notes) output.append(note);
  // These flags belong to one outcome: three print requests in a run open one dialog, and the next
  // run may open it again.
  bool printed = false, saved = false;
  for (const js::ScriptAction& action : outcome.actions) {
    std::visit(
        [&](const auto& asked) {
          using Asked = std::decay_t<decltype(asked)>;
          if constexpr (std::is_same_v<Asked, js::Print>) {
            // The exchange returns the old value and sets the flag, so just the first request gets
            // past the test.
            if (!std::exchange(printed, true)) run_command(ctx, "print.dialog");
          } else if constexpr (std::is_same_v<Asked, js::GoToPage>) {
            DocView* view = tab_of(ctx, document);
            const engine::Document* open = ctx.engine().document(document);
            // Needs both a tab to move and the engine's open document, which supplies the page
            // count.
            if (view && open) canvas::go_to_page(*view, asked.page, open->view().pages.size());
          } else if constexpr (std::is_same_v<Asked, js::LaunchUrl>) {
            // The script's address isn't opened here; it goes to the prompt, marked as coming from
            // a script.
            ctx.requests().ask(ctx, ConfirmAddress{asked.url, LinkSource::Script});
          } else if constexpr (std::is_same_v<Asked, js::SubmitForm>) {
            ctx.notices().notify(
                "The form asks to be submitted to {u}; Vellarin doesn't send form data. Save the document to keep "
                "your entries.",
                {{"u", asked.url}});
          } else if constexpr (std::is_same_v<Asked, js::SaveAs>) {
            if (!std::exchange(saved, true)) run_command(ctx, "file.save_as");
          }
        },
        action);
  }
  if (!outcome.messages.empty()) ctx.notices().show(outcome.messages.back());
}

}  // namespace vl::desktop
