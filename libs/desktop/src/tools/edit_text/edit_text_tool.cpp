#include "edit_text_tool.hpp"

#include <imgui.h>

#include <utility>

#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/core/told_edit.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/object_selection.hpp"
#include "desktop/models/text_edit_state.hpp"
#include "desktop/requests/panels.hpp"
#include "edit_told_card.hpp"
#include "inline_editor.hpp"

namespace vl::desktop {
namespace {

using edit_text::TextEditState;

constexpr QuickToolTag kTags[] = {QuickToolTag::EditText};

}  // namespace

void EditTextTool::attach(CommandTable& commands, Requests& requests) {
  requests.expect<ShowTool>();
  commands.add("edit.edit_text", {[](Ctx& ctx) {
                                    ctx.tools().current() = QuickTool{QuickToolTag::EditText};
                                    ctx.tools().held().reset();
                                    // Its properties show on the edit tool's page.
                                    ctx.requests().ask(ctx, ShowTool{"edit"});
                                    ctx.notices().show(std::string(i18n::tr("Click text or an image to edit it")));
                                  },
                                  nullptr});
}

std::span<const QuickToolTag> EditTextTool::tags() const { return kTags; }

const std::vector<edit::text::Paragraph>& EditTextTool::runs(State& state, const engine::Document& document,
                                                             std::uint64_t page) {
  if (state.version != document.version_key()) {
    state.runs.clear();
    state.version = document.version_key();
  }
  const auto found = state.runs.find(page);
  if (found != state.runs.end()) return found->second;
  return state.runs.emplace(page, document.page_paragraphs(page)).first->second;
}

bool EditTextTool::pointer(PageCtx& page) {
  // An earlier pass of the tool (the images) took this page.
  if (page.taken || !page.geometry || !page.document.can_edit_content()) return false;
  State& state = states_.of(page.view.id);
  return edit_text::paragraph_pass(page, runs(state, page.document, page.page), state.pass);
}

bool EditTextTool::commit_editor(Ctx& ctx, DocView& view, State& state, std::optional<engine::EditParagraph> edit) {
  if (!text_edit_of(view) || !edit) return true;
  const TextEditState typed = *text_edit_of(view);
  if (!ctx.edits().apply(view.id, std::move(*edit))) {
    // The refusal is the notice; what was typed stays to be mended.
    text_edit_of(view)->focus_request = true;
    return false;
  }
  state.told.reset();
  if (const engine::Document* document = ctx.engine().document(view.id); document && !document->edit_notes().empty()) {
    state.told = State::Told{told_sentences(document->edit_notes()), document->version_key(), typed};
  }
  edit_text::commit(*text_edit_of(view));
  refresh_editor(ctx, view, state);
  return true;
}

bool EditTextTool::commit_editor(Ctx& ctx, DocView& view, State& state) {
  return !text_edit_of(view) || commit_editor(ctx, view, state, edit_text::commit_edit(*text_edit_of(view)));
}

void EditTextTool::refresh_editor(Ctx& ctx, DocView& view, State& state) {
  const engine::Document* document = ctx.engine().document(view.id);
  if (!text_edit_of(view) || !document) return;
  TextEditState& open = *text_edit_of(view);
  const std::vector<edit::text::Paragraph>& now = runs(state, *document, open.page);
  if (open.run < now.size()) edit_text::refresh_from_run(open, now[open.run]);
}

void EditTextTool::open_editor(Ctx& ctx, DocView& view, State& state, std::uint64_t page, std::size_t run) {
  const engine::Document* document = ctx.engine().document(view.id);
  if (!document) return;
  const std::vector<edit::text::Paragraph>& list = runs(state, *document, page);
  if (run < list.size()) text_edit_of(view) = edit_text::open_state(list[run], page, run);
}

void EditTextTool::after_canvas(Ctx& ctx, DocView& view) {
  if (ctx.tools().current().tag != QuickToolTag::EditText) {
    if (text_edit_of(view)) {
      // Another tool chosen: what was typed is kept, not dropped.
      commit_editor(ctx, view, states_.of(view.id));
      text_edit_of(view).reset();
    }
    states_.forget(view.id);
    return;
  }
  State* found = states_.find(view.id);
  if (!found) return;
  State& state = *found;
  // The frame's edits in the order they came, each its own step: every
  // drag that ended, then what the editor hands back below; none replaces
  // another.
  std::vector<engine::Edit> edits = std::exchange(state.pass.edits, {});
  // A drag that rewraps says what it did, as a notice.
  for (engine::Edit& edit : edits) apply_and_tell(ctx, view.id, std::move(edit));
  if (!edits.empty()) refresh_editor(ctx, view, state);
  const std::optional<std::pair<std::uint64_t, std::size_t>> open = std::exchange(state.pass.open, std::nullopt);
  const bool beside = std::exchange(state.pass.clicked_beside, false);
  if (open) {
    const bool same =
        text_edit_of(view) && text_edit_of(view)->page == open->first && text_edit_of(view)->run == open->second;
    // Another paragraph opens only once this one's text is applied.
    if (!same && commit_editor(ctx, view, state)) open_editor(ctx, view, state, open->first, open->second);
  } else if (beside && text_edit_of(view) && commit_editor(ctx, view, state)) {
    text_edit_of(view).reset();
  }
  run_editor(ctx, view, state);
  show_told(ctx, view, state);
}

void EditTextTool::show_told(Ctx& ctx, DocView& view, State& state) {
  if (!state.told) return;
  const engine::Document* document = ctx.engine().document(view.id);
  // Another change since, or an undo: the choice no longer stands.
  if (!document || document->version_key() != state.told->version) return state.told.reset();
  if (text_edit_of(view)) {
    // The user went on to another paragraph: told once, not asked.
    if (!state.told->shown) ctx.notices().show(std::move(state.told->text));
    return state.told.reset();
  }
  state.told->shown = true;
  const edit_text::ToldChoice choice =
      edit_text::edit_told_card(ctx.widgets(), ctx.palette(), state.told->text, view.viewport);
  if (choice == edit_text::ToldChoice::None) return;
  State::Told told = std::move(*state.told);
  state.told.reset();
  if (ctx.window()) ctx.window()->request_repaint();
  if (choice == edit_text::ToldChoice::Keep) return;
  if (auto undone = ctx.commands().run(ctx, "edit.undo"); !undone.ok()) return ctx.notices().show(undone.error());
  if (choice == edit_text::ToldChoice::EditAgain) {
    // Back over the paragraph as it was, with what was typed.
    text_edit_of(view) = std::move(told.typed);
    text_edit_of(view)->focus_request = true;
  }
}

void EditTextTool::state(nlohmann::json& out, const Ctx& ctx) const {
  const DocView* view = ctx.tabs().active_view();
  const State* state = view ? states_.find(view->id) : nullptr;
  if (state && state->told && !text_edit_of(*view)) out["edit_text_told"] = state->told->text;
}

void EditTextTool::run_editor(Ctx& ctx, DocView& view, State& state) {
  if (!text_edit_of(view)) return;
  const engine::Document* document = ctx.engine().document(view.id);
  const std::uint64_t page = text_edit_of(view)->page;
  const canvas::PagePlacement* placement = placement_of(view, page);
  // Off screen the editor waits for its page.
  if (!document || !placement || page >= document->view().pages.size()) return;
  // A press the group selection refused while this text is edited: the
  // editor keeps the keyboard, and what was typed stays open.
  const bool refused = objects_of(view).pointer_taken;
  if (refused) text_edit_of(view)->focus_request = true;
  edit_text::EditorFrame frame = edit_text::inline_editor(ctx.widgets(), *text_edit_of(view), *placement,
                                                          document->view().pages[page], view.viewport);
  if (frame.outcome == edit_text::EditorOutcome::Keep || (refused && frame.lost_focus)) return;
  if (ctx.window()) ctx.window()->request_repaint();
  if (frame.outcome == edit_text::EditorOutcome::Discard) {
    text_edit_of(view).reset();
    return;
  }
  // A press on the page may become a drag of a paragraph, which needs the
  // editor open: it closes when the press ends as a click beside the text.
  const bool pressing = frame.lost_focus && ImGui::IsMouseDown(ImGuiMouseButton_Left);
  if (commit_editor(ctx, view, state, std::move(frame.edit)) && !pressing) text_edit_of(view).reset();
}

const std::optional<edit_text::TextDrag>* EditTextTool::drag(engine::DocumentId document) const {
  const State* state = states_.find(document);
  return state ? &state->pass.drag : nullptr;
}

std::vector<engine::Edit>* EditTextTool::pending(engine::DocumentId document) {
  State* state = states_.find(document);
  return state ? &state->pass.edits : nullptr;
}

}  // namespace vl::desktop
