/*
 * Lets the user choose how the active document is cut, cuts a copy of it on a worker and offers
 * the parts to a folder chooser. body redraws the controls each frame and keeps the choice in
 * chosen_ when Split is pressed; confirmed takes it out and hands it to split, which copies the
 * document and starts the job. On the worker, split_copy cuts that copy in a separate engine. The
 * job's done callback then names the pieces and passes them to ask_folder.
 */
#include "split_dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/overloaded.hpp"
#include "base/progress.hpp"
#include "core/path_choice.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/jobs.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/core/worker_copy.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/organise_state.hpp"
#include "desktop/result_files.hpp"
#include "desktop/ui_scale.hpp"
#include "shared/page_actions.hpp"

namespace vl::desktop {

void SplitDialog::attach(CommandTable& commands, Requests&) {
  commands.add("page.split", {[](Ctx& ctx) { ctx.dialogs().open(Dialog{DialogKind::Split}); }, nullptr});
}

Answer SplitDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const DocView* view = ctx.tabs().active_view();
  const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
  const std::uint64_t page_count = document ? document->view().pages.size() : 0;
  dialog_heading(widgets, "Split document");
  // Without a document only the heading is drawn, and the dialog stays open with no Split button
  // to press.
  if (!document) return Answer::Open;
  const std::vector<std::uint64_t> selected(organise_of(*view).selected_pages.begin(),
                                            organise_of(*view).selected_pages.end());
  std::vector<std::uint64_t> bookmark_pages;
  for (const engine::BookmarkTarget& target : ctx.engine().outline(view->id)) bookmark_pages.push_back(target.page);
  dialogs::SplitSettings& settings = settings_;
  // The mode outlives the selection it was chosen with. Its radio button is disabled while no page
  // is selected, so the mode must fall back before split_choice reads it.
  if (selected.empty() && settings.mode == dialogs::SplitMode::SelectedPages) {
    settings.mode = dialogs::SplitMode::PageCount;
  }
  using dialogs::SplitMode;
  if (widgets.radio(i18n::tr("Number of pages"), settings.mode == SplitMode::PageCount)) {
    settings.mode = SplitMode::PageCount;
  }
  ImGui::Indent(ui_scale::px(24));
  // The field edits a double, so the count passes through a local and is written back only when
  // the field reports a change.
  double per_file = static_cast<double>(settings.pages_per_file);
  // The upper bound is never below 1, so a document without pages gives the range 1 to 1 and not 1
  // to 0.
  if (widgets.number(i18n::tr("Pages per file"), per_file, 1,
                     static_cast<double>(std::max<std::uint64_t>(page_count, 1)), ui_scale::px(kNumberFieldWidth),
                     settings.mode == SplitMode::PageCount)) {
    settings.pages_per_file = static_cast<std::uint64_t>(per_file);
  }
  ImGui::Unindent(ui_scale::px(24));
  if (widgets.radio(i18n::tr("File size"), settings.mode == SplitMode::FileSize)) settings.mode = SplitMode::FileSize;
  ImGui::Indent(ui_scale::px(24));
  widgets.number(i18n::tr("At most (MB)"), settings.size_mb, 0.05, 2000, ui_scale::px(kNumberFieldWidth),
                 settings.mode == SplitMode::FileSize);
  ImGui::Unindent(ui_scale::px(24));
  const std::string bookmarks =
      i18n::fill(i18n::tr("Top-level bookmarks ({n})"), {{"n", std::to_string(bookmark_pages.size())}});
  if (widgets.radio(bookmarks, settings.mode == SplitMode::Bookmarks, !bookmark_pages.empty())) {
    settings.mode = SplitMode::Bookmarks;
  }
  if (widgets.radio(i18n::tr("Before each selected page (select pages in Organize)"),
                    settings.mode == SplitMode::SelectedPages, !selected.empty())) {
    settings.mode = SplitMode::SelectedPages;
  }
  const dialogs::SplitChoice choice = dialogs::split_choice(settings, selected);
  const std::optional<std::uint64_t> files = dialogs::split_file_count(choice, page_count, bookmark_pages);
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  widgets.label(dialogs::split_summary(files, page_count));
  // A known count must be above 1: two files are worth a split, one would only repeat the
  // document. When the count can't be told beforehand, Split is offered anyway.
  const Answer answer = unit_answer(dialog_footer(widgets, "Split", !files || *files > 1));
  // Kept as it was in the frame of the press, selected pages included, so confirmed doesn't work
  // it out again from settings that may have moved on.
  if (answer == Answer::Confirmed) chosen_ = choice;
  return answer;
}

void SplitDialog::confirmed(Ctx& ctx) {
  // Taking the choice out leaves chosen_ empty, so one press starts one split at most.
  if (const std::optional<dialogs::SplitChoice> choice = std::exchange(chosen_, std::nullopt)) split(ctx, *choice);
}

namespace {

using Pieces = std::vector<engine::SplitPiece>;
// None when the split was cancelled.
using Cut = std::optional<Pieces>;

// On the worker, in an engine of its own: the copy cut as chosen, each
// part counted as it is made, and a Cancel stopping it between parts.
base::Result<Cut, std::string> split_copy(const WorkerCopy& copy, const dialogs::SplitChoice& choice,
                                          const std::vector<engine::BookmarkTarget>& outline, JobProgress& job) {
  engine::Engine engine;
  VL_TRY(const engine::DocumentId id, reopen(engine, copy));
  Pieces pieces;
  // Pieces are collected through the callback in the order the engine makes them. The plan and
  // bookmark cases below share this path, and with it the job's progress.
  const auto each = [&](const engine::SplitPlan& plan) -> base::Status<engine::EngineError> {
    return engine.split_each(
        id, plan, [&](engine::SplitPiece piece) { pieces.push_back(std::move(piece)); }, job.progress());
  };
  // One case for each kind of choice. A plan is cut as it stands, a size limit returns its pieces
  // in one call, and bookmarks first become a plan: targets on pages 3 and 7 give a list of 3 and
  // 7.
  const auto cut = base::Overloaded{
      [&](const engine::SplitPlan& plan) { return each(plan); },
      [&](const dialogs::SplitBySize& size) -> base::Status<engine::EngineError> {
        VL_TRY(pieces, engine.split_by_size(id, size.max_bytes));
        return base::Unit{};
      },
      [&](const dialogs::SplitAtBookmarks&) {
        engine::SplitBefore before;
        for (const engine::BookmarkTarget& target : outline) before.pages.push_back(target.page);
        return each(before);
      },
  };
  const auto done = std::visit(cut, choice);
  // A stop the cut saw ends it with an error of its own: cancelled all the same.
  if (job.stop.stop_requested()) return Cut{};
  if (!done.ok()) return base::err(done.error().message());
  return Cut{std::move(pieces)};
}

}  // namespace

void SplitDialog::split(Ctx& ctx, const dialogs::SplitChoice& choice) {
  const DocView* view = ctx.tabs().active_view();
  if (!view) return;
  const engine::DocumentId id = view->id;
  // The copy is made here, before the job starts, so the worker has no need of the window's
  // engine.
  auto copy = worker_copy(ctx.engine(), id);
  if (!copy.ok()) return ctx.notices().notify("Couldn't split: {e}", {{"e", copy.error()}});
  // Both callbacks need the outline, work for the cuts and done for the names. Sharing one
  // constant pair keeps it alive for whichever ends last and makes both use the outline as it was
  // at the start.
  auto inputs = std::make_shared<const std::pair<WorkerCopy, std::vector<engine::BookmarkTarget>>>(
      std::move(copy).value(), ctx.engine().outline(id));
  JobSpec spec;
  spec.name = "split";
  spec.thread = "vellarin-split";
  spec.slot = "split";
  spec.busy = "The document is already being split";
  spec.progress = [](std::uint64_t done, std::uint64_t total) {
    // A total of 0 means the number of parts isn't known yet, so the text leaves the count out.
    if (total == 0) return std::string(i18n::tr("Splitting the document\u2026"));
    return i18n::fill(i18n::tr("Splitting the document: part {n} of {total}\u2026"),
                      {{"n", std::to_string(base::working_on(done, total))}, {"total", std::to_string(total)}});
  };
  spec.stamp = ctx.tabs().stamp_if(true, id);
  spec.changed = "The document changed while it was split, so no parts were written.";
  auto work = [inputs, choice](JobProgress& progress) {
    return split_copy(inputs->first, choice, inputs->second, progress);
  };
  // Three outcomes arrive here: an error, an empty Cut after a cancel, or the pieces. The document
  // is looked up again by its id, because it may have been closed while the worker ran and a
  // pointer kept from the start could dangle.
  auto done = [inputs, choice, id](Ctx& ctx, base::Result<Cut, std::string> cut) {
    if (!cut.ok()) return ctx.notices().notify("Couldn't split: {e}", {{"e", cut.error()}});
    // The parts are only ever in memory until a folder is chosen for them.
    if (!cut.value()) return ctx.notices().notify("Split cancelled; no files were written", {});
    const Pieces& pieces = *cut.value();
    const engine::Document* document = ctx.engine().document(id);
    if (!document) return ctx.notices().notify("Couldn't split: {e}", {{"e", "the document is no longer open"}});
    // Only a split at the bookmarks names its parts by their titles.
    const bool by_bookmarks = std::holds_alternative<dialogs::SplitAtBookmarks>(choice);
    const std::vector<engine::BookmarkTarget>& outline = inputs->second;
    const std::vector<std::string> names = files::split_part_names(
        files::document_stem(document), pieces,
        by_bookmarks ? std::span<const engine::BookmarkTarget>(outline) : std::span<const engine::BookmarkTarget>());
    FolderRequest request{std::string(i18n::tr("Choose a folder for the split files")), {}, std::nullopt};
    // Names and pieces are paired by index, so split_part_names must not return more names than
    // there are pieces.
    for (std::size_t part = 0; part < names.size(); ++part) {
      request.files.push_back({names[part], pieces[part].bytes});
    }
    ask_folder(ctx, std::move(request), document);
  };
  const base::Status<std::string> started = ctx.jobs().start<Cut>(std::move(spec), std::move(work), std::move(done));
  // This error concerns only starting the job; a failure of the cut itself comes through done.
  if (!started.ok()) ctx.notices().show(started.error());
}

}  // namespace vl::desktop
