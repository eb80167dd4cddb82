// Choosing files and folders: the system's file dialog on a thread of its
// own, or where none can show a small window in which the path is typed.
// One choice shows at a time for the window; a choice that may wait (a
// save, a folder for made files) waits for the one before, any other is
// refused while one is open. What follows a choice is the continuation
// given with it, which runs only for an answer (Cancel runs nothing and
// shows nothing).
#pragma once

#include <any>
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
class Notices;
class Widgets;

namespace picker {
class FilePicker;
}  // namespace picker

// The window in which the path is typed where no dialog can show.
struct TypedPath {
  const char* id = "file_request";  // the window's own name
  std::string_view field = "File";  // English label of the path field
  std::string hint;                 // shown greyed while the field is empty
  std::string_view confirm = "Choose";
  float width = 420;  // before the interface scale
  // Whether what is typed may be confirmed; null: anything not empty.
  std::function<bool(const std::string&)> acceptable;
  // Drawn between the title and the field.
  std::function<void()> body;
};

struct Choice {
  platform::file_dialog::Request request;  // its title translated already
  TypedPath typed;
  // Set: an answer is dropped, with "The document changed while you were
  // choosing a file, so nothing was changed.", when the active document
  // is no longer this one as it was.
  std::optional<DocStamp> stamp;
  // The dialog's one answer must pass this (the file types it lists),
  // else it counts as Cancel; null: any.
  std::function<bool(const std::filesystem::path&)> accept;
  // What the choice is for, for whoever asks what is open (asking<T>).
  std::any about;
  // Waits for the choices before it rather than being refused.
  bool waits = false;
};

using Chosen = std::function<void(Ctx&, std::vector<std::filesystem::path>)>;

class Pickers {
 public:
  Pickers(Notices& notices, std::function<void()> wake);
  ~Pickers();
  Pickers(const Pickers&) = delete;
  Pickers& operator=(const Pickers&) = delete;

  // Opens the choice; with one open already it waits when it may, else
  // "Another file dialog is still open. Finish with it first." and false.
  bool choose(Choice choice, Chosen then);
  bool open() const { return !choices_.empty(); }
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
  // or typed window would give it; automation and tests answer through it.
  template <class T>
  void answer(Ctx& ctx, std::vector<std::filesystem::path> paths) {
    answer_at(ctx, index_of<T>(), std::move(paths));
  }
  // Once a frame: takes the dialog's answer, or draws the typed window.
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
  void answer_at(Ctx& ctx, std::size_t at, std::vector<std::filesystem::path> paths);

  Notices& notices_;
  std::function<void()> wake_;
  std::unique_ptr<picker::FilePicker> picker_;
  // The first one shows; the others wait in turn.
  std::vector<std::unique_ptr<Open>> choices_;
};

}  // namespace vl::desktop
