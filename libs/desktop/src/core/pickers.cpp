/*
 * Queues requests for files and folders and puts them to the user one at a time, in the system's
 * dialog or in a window where the path is typed. choose() adds to the queue, draw() runs the front
 * entry in each frame, and answer_at() removes an entry, checks its paths and hands its
 * continuation on. answered_ counts answers still being delivered, and draw() waits for it to
 * reach zero before going on to the next entry.
 */
#include "desktop/core/pickers.hpp"

#include <system_error>

#include "desktop/core/ctx.hpp"
#include "desktop/core/inbox.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/i18n.hpp"
#include "desktop/open_file.hpp"
#include "desktop/result_files.hpp"
#include "file_picker.hpp"
#include "path_choice.hpp"
#include "platform/file_root.hpp"

namespace vl::desktop {
namespace {

platform::file_dialog::Kind dialog_kind(PickerKind kind) {
  switch (kind) {
    case PickerKind::OpenOne: return platform::file_dialog::Kind::OpenOne;
    case PickerKind::OpenMany: return platform::file_dialog::Kind::OpenSeveral;
    case PickerKind::ChooseFolder: return platform::file_dialog::Kind::Folder;
    case PickerKind::SaveFile: break;
  }
  return platform::file_dialog::Kind::Save;
}

// Why one path of the answer can't be used; none when it can.
std::optional<std::string> path_problem(PickerKind kind, const std::filesystem::path& path) {
  // The dialog answers whole paths; anything else would be read against
  // wherever the program happens to run.
  if (!path.is_absolute()) return std::string("not a full path");
  // Access is checked before the disk is asked anything about the path.
  if (auto allowed = platform::check_file_access(path); !allowed.ok()) return std::move(allowed).error().message;
  // With an error code a failed status doesn't throw. It then counts as not existing, so the later
  // read or save reports it.
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // What does not exist yet is for the save or the reading to report.
  if (!std::filesystem::exists(status)) return std::nullopt;
  switch (kind) {
    case PickerKind::OpenOne:
    case PickerKind::OpenMany: return document_file_problem(path.string());
    case PickerKind::SaveFile:
      if (std::filesystem::is_regular_file(status)) return std::nullopt;
      return std::string("not a regular file");
    case PickerKind::ChooseFolder: break;
  }
  if (std::filesystem::is_directory(status)) return std::nullopt;
  return std::string("not a folder");
}

}  // namespace

// An extension such as pdf becomes the pattern *.pdf.
platform::file_dialog::Request dialog_request(const Choice& choice) {
  platform::file_dialog::Request request{dialog_kind(choice.kind), choice.title, {}, choice.folder};
  // Skipped for an empty name, because appending one would leave a trailing separator on the
  // folder.
  if (!choice.file_name.empty()) request.proposed /= choice.file_name;
  for (const FileFilter& filter : choice.filters) {
    platform::file_dialog::Filter listed{filter.name, {}};
    for (const std::string& extension : filter.extensions) listed.patterns.push_back("*." + extension);
    request.filters.push_back(std::move(listed));
  }
  return request;
}

// One unusable path refuses the whole answer, and the first one found is the one named.
std::optional<std::string> refused_answer(PickerKind kind, const std::vector<std::filesystem::path>& paths) {
  for (const std::filesystem::path& path : paths) {
    const std::optional<std::string> problem = path_problem(kind, path);
    if (!problem) continue;
    std::string name = files::replace_unsafe_characters(path.filename().string());
    // A path that ends in a separator has no file name, so the whole path is shown instead.
    if (name.empty()) name = path.string();
    const bool opening = kind == PickerKind::OpenOne || kind == PickerKind::OpenMany;
    // The words reading or writing that file would end with.
    return i18n::fill(i18n::tr(opening ? "Couldn't read {name}: {e}" : "Couldn't write {name}: {e}"),
                      {{"name", name}, {"e", *problem}});
  }
  return std::nullopt;
}

Pickers::Pickers(Notices& notices, Inbox& inbox, std::function<void()> wake)
    : notices_(notices), inbox_(inbox), wake_(std::move(wake)), picker_(std::make_unique<picker::FilePicker>()) {}

// Defined here, where FilePicker is a complete type, as deleting it through the unique_ptr
// requires.
Pickers::~Pickers() = default;

bool Pickers::refuse_if_open() {
  if (!open()) return false;
  notices_.show(std::string(i18n::tr("Another file dialog is still open. Finish with it first.")));
  return true;
}

// A choice that waits joins the queue behind an open one; any other is refused with a notice.
// After false the continuation will never run.
bool Pickers::choose(Choice choice, Chosen then) {
  if (!choice.waits && refuse_if_open()) return false;
  // Worked out before choice is moved from below; it is the text the typed window starts with.
  std::string typed = dialog_request(choice).proposed.string();
  choices_.push_back(std::make_unique<Open>(Open{std::move(choice), std::move(then), std::move(typed)}));
  if (wake_) wake_();
  return true;
}

// An empty list stands for Cancel, and a refused answer is turned into one after its notice.
void Pickers::answer_at(Ctx& ctx, std::size_t at, std::vector<std::filesystem::path> paths, bool now) {
  if (at >= choices_.size()) return;
  // Let go first: what follows may open the next choice.
  std::shared_ptr<Open> done = std::move(choices_[at]);
  choices_.erase(choices_.begin() + static_cast<std::ptrdiff_t>(at));
  if (!paths.empty()) {
    if (std::optional<std::string> refused = refused_answer(done->choice.kind, paths)) {
      notices_.show(std::move(*refused));
      paths.clear();
    }
  }
  // Counted before the hand-over, since delivery may happen at once and the last callback below
  // takes the count down again.
  ++answered_;
  // Braces evaluate in order, so paths is tested for the stamp before the continuation moves it
  // away. That continuation shares ownership of the entry, which has already left the queue.
  Delivery delivery{paths.empty() ? std::nullopt : done->choice.stamp,
                    {},
                    [done, paths = std::move(paths)](Ctx& chosen_in) mutable {
                      // Cancel, and a refused answer, run nothing.
                      if (!paths.empty() && done->then) done->then(chosen_in, std::move(paths));
                    },
                    nullptr,
                    [this] {
                      // Wakes the program only if another choice is waiting. This runs through the
                      // captured this, so the object must still exist then.
                      --answered_;
                      if (!choices_.empty() && wake_) wake_();
                    }};
  // Delivers within this call instead of leaving the answer in the inbox.
  if (now) return Inbox::deliver(ctx, std::move(delivery));
  inbox_.post(std::move(delivery));
}

void Pickers::draw(Ctx& ctx) {
  // The answer before is taken first, so its continuation may ask again.
  if (choices_.empty() || answered_ > 0) return;
  Open& shown = *choices_.front();
  const Choice& choice = shown.choice;
  // The entry's address stays the same while the queue grows, as each entry has its own
  // allocation.
  const picker::Turn turn = picker_->turn(&shown, dialog_request(choice), wake_);
  if (turn.answer) {
    std::vector<std::filesystem::path> paths = std::move(*turn.answer);
    // Only the first path is put to accept; if it says no, the answer becomes a Cancel without a
    // notice.
    if (choice.accept && (paths.empty() || !choice.accept(paths.front()))) paths.clear();
    return answer_at(ctx, 0, std::move(paths), false);
  }
  if (!turn.typed) return;
  const TypedPath& typed = choice.typed;
  // A choice with no check of its own accepts any text, though choose_path() still wants it not to
  // be empty.
  const bool acceptable = !typed.acceptable || typed.acceptable(shown.typed);
  const DialogAnswer pressed = choose_path(
      ctx.widgets(), {typed.id, choice.title, typed.field, typed.hint, typed.confirm, typed.width, acceptable},
      shown.typed, typed.body);
  if (pressed == DialogAnswer::Confirm) answer_at(ctx, 0, {std::filesystem::path(shown.typed)}, false);
  if (pressed == DialogAnswer::Cancel) answer_at(ctx, 0, {}, false);
}

}  // namespace vl::desktop
