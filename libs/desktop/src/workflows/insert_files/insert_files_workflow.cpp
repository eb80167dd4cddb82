/*
 * Puts the pages of files into the active document and selects them. Chosen files go in as soon as
 * InsertFiles is asked; dropped files are read at once but held in pending_ until an upkeep finds
 * a drop position in the organise grid or the deadline passes. Both ways end in insert(), which
 * takes its position from the view's organise state, so a drop writes its position there first.
 */
#include "insert_files_workflow.hpp"

#include <cstdint>
#include <filesystem>
#include <utility>

#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/models/organise_state.hpp"
#include "desktop/requests/pages.hpp"

namespace vl::desktop {
namespace {

// How long dropped files wait for the grid to tell where they go.
constexpr double kDropWaitSeconds = 1.0;

// The active document when it shows its organise grid, no dialog is open
// and its pages may change: where dropped files are inserted.
std::optional<engine::DocumentId> drop_target(const Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  if (!view || ctx.dialogs().current()) return std::nullopt;
  const engine::Document* document = ctx.engine().document(view->id);
  if (!organise_of(*view).shown || !document || !document->can_change_pages()) return std::nullopt;
  return view->id;
}

// The files' pages into the active document, one undo step each, then
// selected.
void insert(Ctx& ctx, std::vector<PreparedFile> files) {
  DocView* view = ctx.tabs().active_view();
  engine::Engine& engine = ctx.engine();
  const engine::Document* document = view ? engine.document(view->id) : nullptr;
  if (!document) return;
  const engine::DocumentId id = view->id;
  const std::vector<std::uint64_t> acted = organise::acted_on_pages(organise_of(*view), view->canvas.current_page);
  // The position is taken out as it is read, so it serves one insertion and a later one can't pick
  // it up again.
  const std::uint64_t start = insert_start(std::exchange(organise_of(*view).insert_position, std::nullopt), acted,
                                           document->view().pages.size());
  std::uint64_t index = start;
  for (PreparedFile& file : files) {
    auto converted = engine::convert_to_pdf(engine, file.name, std::move(file.bytes));
    if (!converted.ok()) {
      ctx.notices().notify_error(converted.error());
      continue;
    }
    // The pages added are counted as the difference around the edit, so a file whose edit adds
    // none leaves the index where it is. With start 3 and files of 2 and 4 pages, they go in at 3
    // and 5, index ends at 9, and pages 3 to 8 are selected.
    const std::uint64_t before = engine.document(id)->view().pages.size();
    ctx.edits().apply(id, engine::InsertPagesFrom{file.name, std::nullopt, converted.value().bytes, index});
    const std::uint64_t added = engine.document(id)->view().pages.size() - before;
    index = added > UINT64_MAX - index ? UINT64_MAX : index + added;
  }
  if (index == start) return;
  std::vector<std::size_t> inserted;
  for (std::uint64_t page = start; page < index; ++page) inserted.push_back(page);
  organise_of(*view).select_pages(inserted, engine.document(id)->view().pages.size(), view->canvas.current_page);
}

}  // namespace

void InsertFilesWorkflow::attach(CommandTable&, Requests& requests) {
  requests.answer<InsertFiles>([](Ctx& ctx, InsertFiles asked) { insert(ctx, std::move(asked.files)); });
  requests.answer<DropFiles>([this](Ctx& ctx, DropFiles dropped) {
    const std::optional<engine::DocumentId> target = drop_target(ctx);
    if (dropped.paths.empty() || !target) return dropped.rest(ctx, std::move(dropped.paths));
    std::vector<PreparedFile> files;
    for (const std::string& path : dropped.paths) {
      // Only files the window system names by their whole path are read.
      if (!std::filesystem::path(path).is_absolute()) continue;
      std::string failure;
      std::optional<std::vector<PreparedFile>> read = read_prepared_files({path}, "dropped.pdf", failure);
      if (!read) {
        ctx.notices().show(std::move(failure));
        continue;
      }
      files.push_back(std::move(read->front()));
    }
    if (files.empty()) return;
    pending_ = PendingInsert{std::move(files), *target, dropped.now + kDropWaitSeconds};
    if (shell::Context* window = ctx.window()) window->request_repaint();
  });
}

void InsertFilesWorkflow::upkeep(Ctx& ctx) {
  shell::Context* window = ctx.window();
  if (!pending_ || !window) return;
  // An empty target also differs from the waiting id, so opening a dialog or hiding the grid ends
  // the wait just as switching documents does. Past this check the active view exists, which the
  // dereference below relies on.
  if (drop_target(ctx) != pending_->document) {
    pending_.reset();
    return ctx.notices().notify("The document changed while you were choosing a file, so nothing was changed.", {});
  }
  DocView& view = *ctx.tabs().active_view();
  std::optional<std::uint64_t> position = organise_of(view).drop_position;
  if (!position) {
    // A drop at 12.0 has its deadline at 13.0; an upkeep at 12.4 with no position yet asks for a
    // frame 0.6 seconds later.
    if (window->now() < pending_->deadline) return window->request_repaint_after(pending_->deadline - window->now());
    position = UINT64_MAX;  // past the last page: the end
  }
  organise_of(view).insert_position = position;
  // pending_ is emptied before insert() runs, so one drop goes in once.
  insert(ctx, std::move(std::exchange(pending_, std::nullopt)->files));
}

}  // namespace vl::desktop
