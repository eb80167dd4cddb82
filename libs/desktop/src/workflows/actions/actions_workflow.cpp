/*
 * Runs an action over a batch of files: the request opens a file picker, the chosen files are read
 * into memory, a second picker asks for the folder, and a background job then treats the files one
 * by one and writes the results. The action and the files travel inside the callbacks, so the
 * workflow itself keeps nothing about a pending run. One slot name allows a single run at a time,
 * and it is tested again after each wait for the user that leads on to the next step. The worker's
 * counts are shared under a lock, so they can be reported even if the job fails.
 */
#include "actions_workflow.hpp"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/utf8.hpp"
#include "core/file_filters.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/jobs.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/action_wizard.hpp"
#include "desktop/open_file.hpp"
#include "desktop/requests/actions.hpp"
#include "platform/unique_file.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;
using engine::actions::Action;

// Used both for the busy tests and as the job's slot; the two have to agree for a second run to be
// refused.
constexpr std::string_view kSlot = "actions";
constexpr std::string_view kBusy = "An action is already running";

struct InputFile {
  // Shown in failure messages and also used as the name of the result.
  std::string name;
  engine::FileBytes bytes;
};

// The counts so far, kept beside the worker so that a run that stops
// before its report can still say what it wrote.
struct SharedTally {
  // Guards tally, which the worker writes; get returns a copy, so nothing is read outside the
  // lock.
  std::mutex mutex;
  actions_ui::RunTally tally;
  actions_ui::RunTally get() {
    std::lock_guard lock(mutex);
    return tally;
  }
};

std::string shown_name(const Action& action) {
  // Built-in names go through translation; other names are shown as they stand.
  return action.built_in ? std::string(i18n::tr(action.name)) : action.name;
}

// Each file in turn: the steps on its bytes, the result into the folder.
actions_ui::RunTally run_files(const ActionsWorkflow::RunFile& run_file, const Action& action,
                               const std::vector<InputFile>& files, const fs::path& folder, JobProgress& progress,
                               SharedTally& shared) {
  for (std::size_t k = 0; k < files.size(); ++k) {
    // Counts the files finished before this one: with three files it reads 0, 1 and 2, and the
    // store after the loop makes it 3.
    progress.done.store(k);
    const InputFile& file = files[k];
    // Stays empty on success. A failure is noted and the loop goes on, so one bad file doesn't
    // stop the others.
    std::string failure;
    engine::actions::FileOutcome outcome = run_file(action, file.name, file.bytes);
    if (const auto* refused = std::get_if<engine::actions::FileFailed>(&outcome)) {
      failure = refused->error;
    } else {
      const auto& done = std::get<engine::actions::FileDone>(outcome);
      const auto written =
          platform::write_unique(folder, file.name, done.bytes->span(), platform::staging::NameForm::Desktop);
      if (!written.ok()) failure = written.error().message;
    }
    // Taken only after the action and the write are over, so a reader of the counts never waits
    // for file work.
    std::lock_guard lock(shared.mutex);
    if (failure.empty()) {
      ++shared.tally.done;
    } else {
      shared.tally.failures.push_back(file.name + ": " + failure);
    }
  }
  progress.done.store(files.size());
  return shared.get();
}

void spawn(Ctx& ctx, const ActionsWorkflow::RunFile& run_file, Action action, std::vector<InputFile> files,
           const fs::path& folder) {
  // Read before action is moved into the worker below.
  const std::string name = shown_name(action);
  // Tested again because another run may have started while the pickers were open.
  if (ctx.jobs().busy(kSlot)) return ctx.notices().notify(kBusy, {});
  auto shared = std::make_shared<SharedTally>();
  // Taken now, since files is moved from when the worker's closure is built.
  const std::uint64_t total = files.size();
  JobSpec spec;
  spec.name = "actions";
  spec.thread = "vellarin-action";
  spec.slot = std::string(kSlot);
  spec.busy = std::string(kBusy);
  spec.progress = [](std::uint64_t at, std::uint64_t of) { return actions_ui::progress_text(at, of); };
  // The closure owns all it uses, because the job goes on after this function has returned. shared
  // is the one object it has in common with the completion below.
  auto work = [run_file, action = std::move(action), files = std::move(files), folder, shared,
               total](JobProgress& progress) -> base::Result<actions_ui::RunTally, std::string> {
    progress.total.store(total);
    return run_files(run_file, action, files, folder, progress, *shared);
  };
  auto done = [name, shared](Ctx& done_in, base::Result<actions_ui::RunTally, std::string> tally) {
    // A failed job brings no tally, so the shared one is used: if it stopped after two of five
    // files, those two are still reported.
    done_in.notices().show(tally.ok() ? actions_ui::run_report(name, tally.value())
                                      : actions_ui::stopped_report(name, shared->get()));
  };
  const base::Status<std::string> running =
      ctx.jobs().start<actions_ui::RunTally>(std::move(spec), std::move(work), std::move(done));
  // A worker that never started wrote nothing; its slot was never taken.
  if (!running.ok()) ctx.notices().show(actions_ui::stopped_report(name, {}));
}

void choose_folder(Ctx& ctx, const ActionsWorkflow::RunFile& run_file, Action action, std::vector<InputFile> files) {
  if (ctx.jobs().busy(kSlot)) return ctx.notices().notify(kBusy, {});
  // Nothing is written until a folder is chosen.
  ctx.pickers().choose({.kind = PickerKind::ChooseFolder,
                        .title = std::string(i18n::tr("Choose a folder for the results")),
                        .typed = {"action_folder_request", "Folder", {}, "Choose", 420, nullptr, nullptr},
                        .about = ActionFolderChoice{}},
                       [run_file, action = std::move(action), files = std::move(files)](
                           Ctx& chosen_in, std::vector<fs::path> paths) mutable {
                         // Without a folder the run ends here, and the files already read are
                         // released with the callback. Otherwise they are moved on rather than
                         // copied, so the callback is good for one call.
                         if (paths.empty()) return;
                         spawn(chosen_in, run_file, std::move(action), std::move(files), paths.front());
                       });
}

// Every chosen file read whole, in the order given; one that can't be
// read stops the run before anything is written.
void files_chosen(Ctx& ctx, const ActionsWorkflow::RunFile& run_file, Action action,
                  const std::vector<fs::path>& paths) {
  if (paths.empty()) return;
  std::vector<InputFile> files;
  for (const fs::path& path : paths) {
    // A file name need not be valid UTF-8, so a readable form is made for messages and for the
    // result; reading still goes by the original path.
    const std::string name = base::utf8::lossy(path.filename().string());
    auto bytes = read_document_file(path.string());
    // Returning here also drops the files read so far, and the folder is never asked for.
    if (!bytes.ok()) return ctx.notices().notify("Couldn't read {name}: {e}", {{"name", name}, {"e", bytes.error()}});
    files.push_back({name, std::move(bytes).value()});
  }
  choose_folder(ctx, run_file, std::move(action), std::move(files));
}

}  // namespace

void ActionsWorkflow::attach(CommandTable&, Requests& requests) {
  requests.answer<RunAction>([this](Ctx& ctx, RunAction asked) {
    // Refused before the picker opens, so that nobody chooses files for a run that can't start.
    if (ctx.jobs().busy(kSlot)) return ctx.notices().notify(kBusy, {});
    // The title is built first because the action is moved into the callback below.
    const std::string title = i18n::fill(i18n::tr("Files for {name}"), {{"name", shown_name(asked.action)}});
    ctx.pickers().choose({.kind = PickerKind::OpenMany,
                          .title = title,
                          .filters = {pdf_filter()},
                          .typed = {"action_files_request", "File", "PDF", "Choose", 420, nullptr, nullptr},
                          .about = ActionFilesChoice{}},
                         [this, action = std::move(asked.action)](Ctx& chosen_in, std::vector<fs::path> paths) {
                           // run_file_ is reached through this, so the workflow has to outlive an
                           // open picker. The action is copied here, as the callback is not
                           // mutable.
                           files_chosen(chosen_in, run_file_, action, paths);
                         });
  });
}

}  // namespace vl::desktop
