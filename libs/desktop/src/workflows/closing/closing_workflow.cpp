#include "closing_workflow.hpp"

#include <utility>

#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/requests/closing.hpp"
#include "desktop/requests/core.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/recovery.hpp"
#include "desktop/requests/session.hpp"
#include "engine/engine.hpp"

namespace vl::desktop {
namespace {

bool unsaved(const Ctx& ctx, std::size_t index) {
  const std::vector<DocView>& views = ctx.tabs().views();
  if (index >= views.size()) return false;
  const engine::Document* document = ctx.engine().document(views[index].id);
  return document && document->changed();
}

std::optional<std::size_t> first_unsaved_doc(const Ctx& ctx) {
  for (std::size_t tab = 0; tab < ctx.tabs().views().size(); ++tab) {
    if (unsaved(ctx, tab)) return tab;
  }
  return std::nullopt;
}

std::optional<std::size_t> tab_of(const Ctx& ctx, engine::DocumentId doc) {
  std::optional<std::size_t> index;
  for (std::size_t tab = 0; tab < ctx.tabs().views().size(); ++tab) {
    if (ctx.tabs().views()[tab].id == doc) index = tab;
  }
  return index;
}

// The tab a prompt asks about: the one tab's, else the first unsaved one.
std::optional<std::size_t> asked_about(const Ctx& ctx, const ClosePrompt& prompt) {
  if (const auto* one = std::get_if<CloseDocument>(&prompt)) return tab_of(ctx, one->doc);
  return first_unsaved_doc(ctx);
}

// The prompt shows in the frame that follows a change made outside one,
// over the tab it asks about.
void ask(Ctx& ctx, CloseQuestion& question, ClosePrompt prompt) {
  const std::optional<std::size_t> tab = asked_about(ctx, prompt);
  if (tab) ctx.tabs().activate(*tab);
  question.asking = prompt;
  question.about = tab ? std::optional(ctx.tabs().views()[*tab].id) : std::nullopt;
  if (shell::Context* window = ctx.window()) window->request_repaint();
}

}  // namespace

void ClosingWorkflow::attach(CommandTable& commands, Requests& requests) {
  commands.add("file.close", {[this](Ctx& ctx) {
                                if (ctx.tabs().active()) close_document(ctx, *ctx.tabs().active());
                              },
                              nullptr});
  commands.add("file.close_all", {[this](Ctx& ctx) { close_all(ctx); }, nullptr});
  requests.answer<CloseTabAsking>([this](Ctx& ctx, CloseTabAsking asked) { close_document(ctx, asked.index); });
  requests.answer<RequestQuit>([this](Ctx& ctx, RequestQuit asked) {
    const bool quitting = request_quit(ctx);
    if (asked.then) asked.then(quitting);
  });
  requests.answer<SaveSession>(
      [this](Ctx& ctx, SaveSession) { ctx.requests().ask(ctx, StoreSession{quit_confirmed_}); });
  requests.answer<AnswerClose>([this](Ctx& ctx, AnswerClose answered) { answer(ctx, answered.choice); });
  requests.answer<ContinueClose>(
      [this](Ctx& ctx, ContinueClose asked) { continue_close(ctx, asked.index, asked.prompt); });
  requests.expect<CloseTab>();
  requests.expect<SaveThenClose>();
  requests.expect<ForgetRecoveryCopiesIfSaved>();
  requests.expect<StoreSession>();
  requests.expect<RememberSession>();
  requests.expect<ForgetSession>();
}

void ClosingWorkflow::state(nlohmann::json& out, const Ctx&) const {
  out["close_prompt"] = question_->asking.has_value();
}

void ClosingWorkflow::upkeep(Ctx& ctx) {
  if (quit_confirmed_ && ctx.window()) ctx.window()->close();
}

void ClosingWorkflow::close_document(Ctx& ctx, std::size_t index) {
  if (index >= ctx.tabs().views().size()) return;
  if (unsaved(ctx, index)) return ask(ctx, *question_, CloseDocument{ctx.tabs().views()[index].id});
  ctx.requests().ask(ctx, CloseTab{index});
}

void ClosingWorkflow::close_all(Ctx& ctx) {
  for (std::size_t tab = ctx.tabs().views().size(); tab-- > 0;) {
    if (!unsaved(ctx, tab)) ctx.requests().ask(ctx, CloseTab{tab});
  }
  if (first_unsaved_doc(ctx)) ask(ctx, *question_, CloseAll{});
}

bool ClosingWorkflow::request_quit(Ctx& ctx) {
  // A quit that ended unconfirmed (a failed save) left its snapshot; a new
  // one records the documents open now.
  if (!quit_confirmed_ && !question_->asking && !ctx.pickers().open()) {
    ctx.requests().ask(ctx, ForgetSession{});
  }
  if (!quit_confirmed_ && first_unsaved_doc(ctx)) {
    // The session is remembered as it was left, before the prompt shows the
    // tab it asks about.
    ctx.requests().ask(ctx, RememberSession{});
    ask(ctx, *question_, Quit{});
    return false;
  }
  confirm_quit(ctx);
  return true;
}

void ClosingWorkflow::confirm_quit(Ctx& ctx) {
  ctx.requests().ask(ctx, ForgetRecoveryCopiesIfSaved{});
  quit_confirmed_ = true;
  if (ctx.window()) ctx.window()->close();
}

void ClosingWorkflow::answer(Ctx& ctx, CloseChoice choice) {
  if (!question_->asking) return;
  const ClosePrompt prompt = *question_->asking;
  const std::optional<engine::DocumentId> about = std::exchange(question_->about, std::nullopt);
  question_->asking.reset();
  if (std::holds_alternative<Quit>(prompt)) {
    if (choice == CloseChoice::Cancel) {
      ctx.requests().ask(ctx, ForgetSession{});
    } else {
      ctx.requests().ask(ctx, RememberSession{});
    }
  }
  if (choice == CloseChoice::Cancel) return;
  const std::optional<std::size_t> index = about ? ctx.tabs().index_of(*about) : std::nullopt;
  // The document went while the prompt was up: the others are asked about.
  if (!index) return ask_next(ctx, prompt);
  // A failed save keeps the tab and ends the closing; a document without a
  // file goes on closing once the file is chosen and written.
  if (choice == CloseChoice::Save) return (void)ctx.requests().ask(ctx, SaveThenClose{*index, prompt});
  continue_close(ctx, *index, prompt);
}

void ClosingWorkflow::continue_close(Ctx& ctx, std::size_t index, ClosePrompt prompt) {
  ctx.requests().ask(ctx, CloseTab{index});
  ask_next(ctx, prompt);
}

void ClosingWorkflow::ask_next(Ctx& ctx, const ClosePrompt& prompt) {
  if (std::holds_alternative<CloseDocument>(prompt) || question_->asking) return;
  if (first_unsaved_doc(ctx)) {
    ask(ctx, *question_, prompt);
  } else if (std::holds_alternative<Quit>(prompt)) {
    confirm_quit(ctx);
  }
}

}  // namespace vl::desktop
