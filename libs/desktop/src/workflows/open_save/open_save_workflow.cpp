/*
 * Connects opening, saving, file picking and reloading to the commands and requests that ask for
 * them, and does the work that has to wait for a later frame. Most handlers act at once; a reload
 * and an image choice are instead stored in members that upkeep empties. Upkeep reloads first,
 * then looks at the shown document's file, then runs the image follow-ups that are due, so the
 * look at the file comes after the tab was replaced.
 */
#include "open_save_workflow.hpp"

#include <utility>

#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/on_disk.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/recent.hpp"
#include "desktop/requests/closing.hpp"
#include "desktop/requests/combine.hpp"
#include "desktop/requests/core.hpp"
#include "desktop/requests/dialogs.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/pages.hpp"
#include "desktop/requests/prompts.hpp"
#include "desktop/requests/recovery.hpp"
#include "desktop/requests/view.hpp"
#include "desktop/requests/windows.hpp"
#include "desktop/settings.hpp"
#include "engine/engine.hpp"
#include "shell/context.hpp"
#include "shell/event.hpp"

namespace vl::desktop {

// The handlers that capture this leave state for upkeep (reload_, chosen_), so the workflow has to
// outlive the tables it registers in.
void OpenSaveWorkflow::attach(CommandTable& commands, Requests& requests) {
  commands.add("file.open", {[](Ctx& ctx) { pick_files(ctx, FilePurpose::Open, true); }, nullptr});
  // The open picker makes images and text files into PDFs as it opens them.
  commands.add("create.file", {[](Ctx& ctx) { pick_files(ctx, FilePurpose::Open, true); }, nullptr});
  commands.add("file.open_recent", {[](Ctx& ctx) {
                                      const std::vector<RecentFile>& recent = ctx.settings().recent;
                                      if (recent.empty())
                                        return ctx.notices().show(std::string(i18n::tr("No recent files")));
                                      // A copy, not a reference into the list, so the path stays
                                      // valid whatever opening the file does to the recent
                                      // entries.
                                      const std::string path = recent.front().path;
                                      open_file(ctx, path);
                                    },
                                    nullptr});
  commands.add("file.clear_recent", {[](Ctx& ctx) {
                                       std::vector<RecentFile>& recent = ctx.settings().recent;
                                       if (recent.empty())
                                         return ctx.notices().show(std::string(i18n::tr("No recent files")));
                                       recent.clear();
                                     },
                                     nullptr});
  // One loop registers both commands; each handler holds its own copy of save_as, false for
  // file.save and true for file.save_as. With no active tab they do nothing.
  for (const bool save_as : {false, true}) {
    commands.add(save_as ? "file.save_as" : "file.save", {[save_as](Ctx& ctx) {
                                                            if (const auto tab = ctx.tabs().active())
                                                              save_document(ctx, *tab, save_as);
                                                          },
                                                          nullptr});
  }
  // The close goes on once the document is written to its file, or to the
  // one chosen for it.
  requests.answer<SaveThenClose>(
      [](Ctx& ctx, SaveThenClose asked) { save_document(ctx, asked.index, false, asked.then); });
  requests.answer<ChooseSaveFile>([](Ctx& ctx, ChooseSaveFile asked) { choose_save_file(ctx, std::move(asked)); });
  requests.answer<OpenRecoveryCopy>([](Ctx& ctx, OpenRecoveryCopy asked) {
    // Name and stamp are copied out before the call because the metadata is moved in it, and the
    // order in which arguments are evaluated is not fixed.
    const std::string name = asked.meta.name;
    // The tab takes the file as the copy knew it: Save then asks before
    // writing over a file another program changed since, and the tab says so.
    const std::optional<DiskStamp> stamp = asked.meta.file;
    auto opened =
        open_pdf_bytes(ctx, name, std::nullopt, std::move(asked.bytes), std::nullopt, std::move(asked.meta), stamp);
    // Bytes and metadata have been moved from by now, but the failure callback is still whole, so
    // the asker learns why its copy didn't open.
    if (!opened.ok()) asked.failed(ctx, opened.error());
  });
  requests.expect<ContinueClose>();
  requests.expect<ForgetRecoveryCopy>();
  requests.answer<ChooseFiles>(
      [](Ctx& ctx, ChooseFiles asked) { pick_files_for(ctx, asked.purpose, asked.several, std::move(asked.then)); });
  requests.answer<PickFiles>([](Ctx& ctx, PickFiles asked) { pick_files(ctx, asked.purpose, asked.several); });
  requests.answer<ChooseImage>([this](Ctx& ctx, ChooseImage request) { choose_image(ctx, std::move(request)); });
  requests.answer<OpenFile>([](Ctx& ctx, OpenFile asked) { open_file(ctx, asked.path); });
  requests.answer<DocumentWritten>([](Ctx& ctx, DocumentWritten told) { note_written(ctx, told.document, told.path); });
  // The tab is replaced once the frame that asked is drawn.
  requests.answer<ReloadDocument>([this](Ctx& ctx, ReloadDocument asked) {
    // The id is kept instead of a pointer, since the document may be gone by the next upkeep. The
    // repaint brings that upkeep about without waiting for input.
    reload_ = asked.document;
    if (ctx.window()) ctx.window()->request_repaint();
  });
  requests.answer<OpenDocumentBytes>([](Ctx& ctx, OpenDocumentBytes asked) {
    const auto opened =
        open_pdf_bytes(ctx, asked.name, std::nullopt, std::move(asked.bytes), std::nullopt, std::nullopt);
    if (!opened.ok()) ctx.notices().notify("Couldn't open {name}: {e}", {{"name", asked.name}, {"e", opened.error()}});
  });
  requests.answer<PickFilesToInsert>(
      [](Ctx& ctx, PickFilesToInsert asked) { pick_files_to_insert(ctx, asked.position); });
  // These requests are asked for by this workflow and answered by others: use_chosen_paths asks
  // InsertFiles, for one, and InsertFilesWorkflow answers it. A new request this workflow sends
  // belongs in the list too.
  requests.expect<AddTab>();
  requests.expect<CloseTab>();
  requests.expect<GoToPage>();
  requests.expect<ShowInAnotherWindow>();
  requests.expect<ConfirmOverwrite>();
  requests.expect<AddToCombine>();
  requests.expect<AskPassword>();
  requests.expect<DropPasswordPrompt>();
  requests.expect<OfferRecoveryAgain>();
  requests.expect<InsertFiles>();
  requests.expect<OpenReplacePages>();
}

void OpenSaveWorkflow::upkeep(Ctx& ctx) {
  // reload_ is emptied before the reload runs, so a request made during it is kept for the next
  // upkeep.
  if (const std::optional<engine::DocumentId> asked = std::exchange(reload_, std::nullopt)) reload(ctx, *asked);
  look_at_shown_file(ctx);
  // A follow-up runs on the frame after its choice, once that is drawn,
  // and not for a document closed meanwhile.
  std::vector<ChosenImage> due = std::exchange(due_, std::exchange(chosen_, {}));
  // Another frame runs the follow-ups due next and shows what these did.
  if ((!due_.empty() || !due.empty()) && ctx.window()) ctx.window()->request_repaint();
  // Choices pass through two lists: one made in frame 1 sits in chosen_, the next upkeep moves it
  // to due_, and the upkeep after that runs it from here. The list is local, so a follow-up that
  // leads to another choice doesn't change what is being walked.
  for (ChosenImage& chosen : due) {
    // A choice made with no document open has no id to check and runs regardless.
    if (chosen.document && !ctx.engine().document(*chosen.document)) continue;
    // The asker's own follow-up comes before the one registered for the purpose, and it is given
    // the file but not the data. With neither, the choice is dropped.
    if (chosen.then) {
      chosen.then(ctx, chosen.file);
      continue;
    }
    const auto follow_up = follow_ups_.find(chosen.purpose);
    if (follow_up != follow_ups_.end() && follow_up->second) follow_up->second(ctx, chosen.file, chosen.data);
  }
}

// Looks at the file on disk when another document comes to be shown or the window gains focus,
// instead of on every frame.
void OpenSaveWorkflow::look_at_shown_file(Ctx& ctx) {
  DocView* view = ctx.tabs().active_view();
  const std::optional<engine::DocumentId> shown = view ? std::optional(view->id) : std::nullopt;
  bool focused = false;
  if (const shell::Context* window = ctx.window()) {
    for (const shell::Event& event : window->input().events) {
      // The last focus event of the frame decides: gained and then lost counts as not focused.
      if (const auto* focus = std::get_if<shell::FocusChanged>(&event)) focused = focus->focused;
    }
  }
  // The exchange stands before the focus test so that shown_ is updated even in a frame that gains
  // focus. With shown_ at 4 and document 5 active it returns 4, so the file is looked at; the next
  // frame gets 5 back and stops here unless focus was gained. With no view, shown_ keeps its
  // value.
  if (!view || (std::exchange(shown_, shown) == shown && !focused)) return;
  const engine::Document* document = ctx.engine().document(view->id);
  // A document that has no path has no file to compare with.
  if (!document || !document->path()) return;
  FileOnDisk& on_disk = on_disk_of(*view);
  // The old answer is kept because look_at_file may change it through the reference; a repaint is
  // asked for when the two differ.
  const bool told = on_disk.changed;
  look_at_file(on_disk, *document->path());
  // The notice bar says so in the next frame.
  if (on_disk.changed != told && ctx.window()) ctx.window()->request_repaint();
}

}  // namespace vl::desktop
