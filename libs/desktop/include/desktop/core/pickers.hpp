// Choosing files and folders: the system's file dialog on a thread of its
// own, or where none can show a small window in which the path is typed.
// One choice shows at a time for the window; a choice that may wait (a
// save, a folder for made files) waits for the one before, any other is
// refused while one is open or its answer is still to be taken. The answer
// comes back through the inbox at the start of a frame, where the
// continuation given with the choice runs; Cancel runs nothing and shows
// nothing, and an answer that names no file of the asked kind is refused.
#pragma once

#include <any>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/file_choice.hpp"
#include "platform/file_dialog.hpp"

namespace vl::desktop {

class Ctx;
class Inbox;
class Notices;
class Widgets;

namespace picker {
class FilePicker;
}  // namespace picker

// The window in which the path is typed where no dialog can show.
struct TypedPath {
  const char* id = "file_request";  // the window's own name
  std::string_view field = "File";  // English label of the path field
  std::string hint{};               // shown greyed while the field is empty
  std::string_view confirm = "Choose";
  float width = 420;  // before the interface scale
  // Whether what is typed may be confirmed; null: anything not empty.
  std::function<bool(const std::string&)> acceptable{};
  // Drawn between the title and the field.
  std::function<void()> body{};
};

// Which dialog shows: one file, several files, a folder, or a file to save.
enum class PickerKind : std::uint8_t { OpenOne, OpenMany, ChooseFolder, SaveFile };

// One entry of the dialog's type list: its name as shown, and the
// extensions it lists without the dot ("pdf").
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
  bool operator==(const FileFilter&) const = default;
};

// What every place that asks for a file or folder builds.
struct Choice {
  PickerKind kind = PickerKind::OpenOne;
  std::string title{};  // shown as given: translated already where it is
  std::vector<FileFilter> filters{};
  std::string file_name{};         // the name a save proposes
  std::filesystem::path folder{};  // where the dialog starts; none: its own
  TypedPath typed{};
  // Set: an answer is dropped, with "The document changed while you were
  // choosing a file, so nothing was changed.", when the active document
  // is no longer this one as it was.
  std::optional<DocStamp> stamp{};
  // The dialog's one answer must pass this (the file types it lists),
  // else it counts as Cancel; null: any.
  std::function<bool(const std::filesystem::path&)> accept{};
  // What the choice is for, for whoever asks what is open (asking<T>).
  std::any about{};
  // Waits for the choices before it rather than being refused.
  bool waits = false;
};

// The system dialog's own request for the choice.
platform::file_dialog::Request dialog_request(const Choice& choice);

// Why the answer can't be used for a choice of that kind, as the notice;
// none when every path in it can. A path must be whole; one that exists
// must be a file that opens as a document would (for the open dialogs), a
// file (for a save) or a folder.
std::optional<std::string> refused_answer(PickerKind kind, const std::vector<std::filesystem::path>& paths);

using Chosen = std::function<void(Ctx&, std::vector<std::filesystem::path>)>;

class Pickers {
 public:
  Pickers(Notices& notices, Inbox& inbox, std::function<void()> wake);
  ~Pickers();
  Pickers(const Pickers&) = delete;
  Pickers& operator=(const Pickers&) = delete;

  // Opens the choice; with one open already it waits when it may, else
  // "Another file dialog is still open. Finish with it first." and false.
  bool choose(Choice choice, Chosen then);
  // A choice shows or waits, or an answer is still to be taken.
  bool open() const { return !choices_.empty() || answered_ > 0; }
  // The title of the choice that shows or is next to; none without one.
  std::optional<std::string> title() const {
    return choices_.empty() ? std::nullopt : std::optional<std::string>(choices_.front()->choice.title);
  }
  // With a choice open: its refusal as the notice, and true.
  bool refuse_if_open();
  // What the first open or waiting choice for a T is for.
  template <class T>
  const T* asking() const {
    const std::size_t at = index_of<T>();
    return at < choices_.size() ? std::any_cast<T>(&choices_[at]->choice.about) : nullptr;
  }
  // The path typed so far for that choice (the proposed one until changed).
  template <class T>
  const std::string& typed() const {
    static const std::string kNone;
    const std::size_t at = index_of<T>();
    return at < choices_.size() ? choices_[at]->typed : kNone;
  }
  // The answer (empty: Cancel) to the first choice for a T, as its dialog
  // or typed window would give it, taken at once as the next frame would
  // take it; automation and tests answer through it.
  template <class T>
  void answer(Ctx& ctx, std::vector<std::filesystem::path> paths) {
    answer_at(ctx, index_of<T>(), std::move(paths), true);
  }
  // Once a frame: hands the dialog's answer to the inbox, or draws the
  // typed window.
  void draw(Ctx& ctx);

 private:
  struct Open {
    Choice choice;
    Chosen then;
    std::string typed;
  };
  template <class T>
  std::size_t index_of() const {
    std::size_t at = 0;
    while (at < choices_.size() && !std::any_cast<T>(&choices_[at]->choice.about)) ++at;
    return at;
  }
  void answer_at(Ctx& ctx, std::size_t at, std::vector<std::filesystem::path> paths, bool now);

  Notices& notices_;
  Inbox& inbox_;
  // Answers handed to the inbox and not yet taken.
  std::size_t answered_ = 0;
  std::function<void()> wake_;
  std::unique_ptr<picker::FilePicker> picker_;
  // The first one shows; the others wait in turn.
  std::vector<std::unique_ptr<Open>> choices_;
};

}  // namespace vl::desktop
