/*
 * Lets the user choose an older document and compares it with the active one on a worker. body
 * keeps the choice in the shared session, confirmed makes copies of both documents and starts the
 * job, and the job's last step puts the result back in the session. Choosing a file from disk
 * takes a detour: body answers as if cancelled with pick_file_ set, and cancelled then runs the
 * picker and opens the dialog again. The callbacks hold the session itself, not the dialog.
 */
#include "compare_dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <thread>
#include <utility>

#include "core/file_filters.hpp"
#include "core/path_choice.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/jobs.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/core/worker_copy.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/settings.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "engine/engine.hpp"

namespace vl::desktop {
namespace {

constexpr float kComboWidth = 320;
constexpr float kBodyText = 14;
constexpr float kSmallText = 12;
// The resolution pages are compared at, in dots per inch, as the command
// line compares them.
constexpr float kVisualDpi = 72;

const engine::Document* active_document(const Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  return view ? ctx.engine().document(view->id) : nullptr;
}

struct Found {
  vl::compare::Comparison text;
  std::vector<engine::VisualDifference> visual;
};

// On the worker: both documents reopened in an engine of its own, so that
// nothing the window does to its sessions meanwhile reaches the work,
// then the engine's comparisons the command line runs. The word and the
// page-image comparison only read that engine, so they run side by side.
base::Result<Found, std::string> compare_copies(const WorkerCopy& older, const WorkerCopy& newer, JobProgress& job) {
  engine::Engine engine;
  // Three steps: both copies opened, the words compared, the page images compared.
  job.total.store(3);
  VL_TRY(const engine::DocumentId old_id, reopen(engine, older));
  VL_TRY(const engine::DocumentId new_id, reopen(engine, newer));
  job.done.store(1);
  if (job.stop.stop_requested()) return base::err(std::string("cancelled"));
  const engine::Engine& reading = engine;
  // Declared outside the block below, because the thread writes to visual and both results are
  // read after it has ended. They are optionals because there is nothing to put in them until each
  // comparison returns.
  std::optional<base::Result<vl::compare::Comparison, engine::EngineError>> text;
  std::optional<base::Result<std::vector<engine::VisualDifference>, engine::EngineError>> visual;
  {
    // A throw would end the program from a thread of its own: it becomes the error.
    const std::jthread pictures([&] {
      try {
        visual.emplace(engine::compare_visual(reading, old_id, new_id, kVisualDpi));
      } catch (const std::exception& e) {
        visual.emplace(base::err(engine::EngineError(engine::EngineError::Message{e.what()})));
      }
    });
    // Runs on the worker's own thread while the pictures are compared on the other.
    text.emplace(engine::compare_documents(reading, old_id, new_id));
    job.done.store(2);
  }
  job.done.store(3);
  // If both comparisons failed, the word comparison's error is the one reported.
  if (!text->ok()) return base::err(text->error().message());
  if (!visual->ok()) return base::err(visual->error().message());
  // A stop asked for during the comparisons is seen here, after both have finished, and the result
  // is then dropped.
  if (job.stop.stop_requested()) return base::err(std::string("cancelled"));
  return Found{std::move(*text).value(), std::move(*visual).value()};
}

}  // namespace

std::vector<CompareDialog::Candidate> CompareDialog::candidates(const Ctx& ctx) {
  std::vector<Candidate> out;
  const DocView* active = ctx.tabs().active_view();
  for (const DocView& view : ctx.tabs().views()) {
    if (active && view.id == active->id) continue;
    if (const engine::Document* document = ctx.engine().document(view.id)) out.push_back({view.id, document->name()});
  }
  return out;
}

// With candidates 4 and 7, a choice of 7 stays, while a choice of 9 or none becomes 4.
std::optional<engine::DocumentId> CompareDialog::repaired(std::optional<engine::DocumentId> chosen,
                                                          const std::vector<Candidate>& candidates) {
  const bool listed = chosen && std::any_of(candidates.begin(), candidates.end(),
                                            [&](const Candidate& candidate) { return candidate.id == *chosen; });
  if (listed) return chosen;
  if (candidates.empty()) return std::nullopt;
  return candidates.front().id;
}

void CompareDialog::attach(CommandTable& commands, Requests& requests) {
  commands.add("doc.compare", {[](Ctx& ctx) { ctx.dialogs().open(Dialog{DialogKind::CompareFiles}); }, nullptr});
  requests.expect<OpenFile>();
}

void CompareDialog::document_closed(engine::DocumentId document) {
  // Forgets a choice whose document is closing, so that confirmed is not left with its id.
  if (session_->chosen_old == document) session_->chosen_old.reset();
}

Answer CompareDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  dialog_heading(widgets, "Compare Files");
  const engine::Document* newer = active_document(ctx);
  // Without an active document there is nothing to compare with. pick_file_ is not set on this
  // path, so cancelled does nothing further.
  if (!newer) return Answer::Cancelled;
  const std::vector<Candidate> listed = candidates(ctx);
  // Runs every frame, since tabs may have changed since the last one. On the first frame it also
  // fills in a starting choice.
  session_->chosen_old = repaired(session_->chosen_old, listed);
  std::vector<std::string> names;
  // One past the end stands for no row. If the list has entries, the repaired choice is among
  // them, so the loop finds its row.
  std::size_t index = listed.size();
  for (std::size_t i = 0; i < listed.size(); ++i) {
    names.push_back(listed[i].name);
    if (session_->chosen_old == listed[i].id) index = i;
  }
  const float gap = ui_scale::px(12);
  widgets.field_label(i18n::tr("Old file:"));
  ImGui::SameLine(0, gap);
  if (listed.empty()) {
    widgets.label(i18n::tr("Open the older version first"));
  } else if (widgets.combo("##compare-old", names, index, ui_scale::px(kComboWidth))) {
    session_->chosen_old = listed[index].id;
  }
  ImGui::SameLine();
  if (widgets.button(i18n::tr("Open a file\u2026"))) {
    // Tells cancelled that this is not a real cancel but a request to pick a file.
    pick_file_ = true;
    return Answer::Cancelled;
  }
  ImGui::Dummy(ImVec2(0, ui_scale::px(10) - ImGui::GetStyle().ItemSpacing.y));
  widgets.field_label(i18n::tr("New file:"));
  ImGui::SameLine(0, gap);
  {
    const theme::FontScope strong(theme::semibold(kBodyText));
    widgets.label(newer->name());
  }
  ImGui::Dummy(ImVec2(0, ui_scale::px(4)));
  {
    const theme::FontScope small(theme::proportional(kSmallText));
    ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(ctx.palette().text_secondary));
    widgets.label(i18n::tr("Text is compared word by word; the differences are shown on the new file."));
    ImGui::PopStyleColor();
  }
  // The flag ties the Compare button to an old file being chosen; with no other tab open there is
  // none.
  return unit_answer(dialog_footer(widgets, "Compare", session_->chosen_old.has_value()));
}

void CompareDialog::cancelled(Ctx& ctx) {
  // Reads and clears the flag in one go, so a later plain cancel does not bring up the picker
  // again.
  if (!std::exchange(pick_file_, false)) return;
  // Holds a share of the session, since the picker may answer after this call has returned.
  const auto then = [session = session_](Ctx& ctx, std::vector<std::filesystem::path> paths) {
    const DocView* active = ctx.tabs().active_view();
    if (paths.empty() || !active) return;
    const engine::DocumentId newer = active->id;
    ctx.requests().ask(ctx, OpenFile{paths.front().string()});
    // A protected file opens once its password is given: it is then one of
    // the open tabs to choose from.
    const DocView* opened = ctx.tabs().active_view();
    // If the active tab is still the same one, no other document came up, and the dialog stays
    // closed.
    if (!opened || opened->id == newer) return;
    session->chosen_old = opened->id;
    // Opening the file made it the active tab. body takes the active document as the new file, so
    // the earlier tab has to be active again before the dialog opens.
    for (std::size_t tab = 0; tab < ctx.tabs().views().size(); ++tab) {
      if (ctx.tabs().views()[tab].id == newer) ctx.tabs().activate(tab);
    }
    ctx.dialogs().open(Dialog{DialogKind::CompareFiles});
  };
  ctx.pickers().choose({.kind = PickerKind::OpenOne,
                        .title = std::string(i18n::tr("Open the older version")),
                        .filters = {pdf_filter()},
                        .typed = {"file_request", "File", "PDF", "Choose", 420, nullptr, nullptr}},
                       then);
}

void CompareDialog::confirmed(Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  // Tested again because the tab or the choice may have gone since the button was drawn.
  if (!view || !session_->chosen_old) return;
  const engine::DocumentId old_id = *session_->chosen_old;
  const engine::DocumentId new_id = view->id;
  auto older = worker_copy(ctx.engine(), old_id);
  auto newer = worker_copy(ctx.engine(), new_id);
  if (!older.ok() || !newer.ok()) {
    return ctx.notices().notify("Couldn't compare files: {e}", {{"e", older.ok() ? newer.error() : older.error()}});
  }
  // Held through a shared pointer to const, so that copying the work closure does not copy the
  // documents' data.
  const auto inputs =
      std::make_shared<const std::pair<WorkerCopy, WorkerCopy>>(std::move(older).value(), std::move(newer).value());
  JobSpec spec;
  spec.name = "compare";
  spec.thread = "vellarin-compare";
  spec.slot = "compare";
  spec.busy = "The files are already being compared";
  spec.progress = [](std::uint64_t, std::uint64_t) { return std::string(i18n::tr("Comparing files\u2026")); };
  spec.stamp = ctx.tabs().stamp_if(true, new_id);
  spec.changed = "The document changed while it was compared, so the comparison was dropped.";
  auto work = [inputs](JobProgress& progress) { return compare_copies(inputs->first, inputs->second, progress); };
  auto done = [session = session_, old_id, new_id](Ctx& ctx, base::Result<Found, std::string> found) {
    if (!found.ok()) return ctx.notices().notify("Couldn't compare files: {e}", {{"e", found.error()}});
    // Either document may have been closed while the worker ran, and the state stored below refers
    // to both by id.
    if (!ctx.engine().document(old_id) || !ctx.engine().document(new_id)) {
      return ctx.notices().notify("Couldn't compare files: {e}", {{"e", "the document is no longer open"}});
    }
    compare_ui::CompareState state;
    state.result = std::move(found->text);
    state.visual = std::move(found->visual);
    state.old_doc = old_id;
    state.new_doc = new_id;
    // The earlier result's preview is handed over for retirement before the assignment below
    // replaces the state that holds it.
    if (session->state) compare_ui::retire(session->state->preview, ctx.retired());
    session->highlights = compare_ui::first_highlights(state);
    // Highlights and count are taken from the local state, which has to happen before it is moved
    // into the session.
    const std::size_t differences = compare_ui::differences(state.result);
    session->state = std::move(state);
    ctx.settings().docking.show(RightPanel::Compare);
    ctx.notices().show(compare_ui::found_notice(differences));
  };
  const base::Status<std::string> started = ctx.jobs().start<Found>(std::move(spec), std::move(work), std::move(done));
  // Covers a job that did not start; errors from the comparison itself arrive in done.
  if (!started.ok()) ctx.notices().show(started.error());
}

}  // namespace vl::desktop
