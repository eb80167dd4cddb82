// The system's file dialog for a file choice the program waits for: it runs
// on its own "file-picker" thread, one at a time for each application, and
// its answer is taken on a later frame by the one who asked. Where no dialog
// can be shown (zenity is not on PATH, or there is no display) the caller
// draws its own window in which the path is typed instead.
//
// Thread-safety: called from the UI thread only; the dialog's thread shares
// only the locked answer slot with it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/file_dialog.hpp"

namespace vl::desktop::picker {

struct Turn {
  bool typed = false;  // no dialog: draw the typed-path window this frame
  // Set once the dialog closed: the chosen paths, empty when cancelled.
  std::optional<std::vector<std::filesystem::path>> answer;
};

// The dialog on screen and who asked for it.
class FilePicker {
 public:
  FilePicker();
  ~FilePicker();
  FilePicker(const FilePicker&) = delete;
  FilePicker& operator=(const FilePicker&) = delete;

  // Called every frame while `asker`'s choice waits: starts the dialog on
  // the first call (`wake` asks for a frame once it has answered), then
  // hands the answer back once. Another asker's open dialog keeps this
  // choice waiting until it is closed.
  Turn turn(const void* asker, const platform::file_dialog::Request& request, const std::function<void()>& wake);

 private:
  struct Slot;
  const void* asker_ = nullptr;
  std::shared_ptr<Slot> slot_;
};

}  // namespace vl::desktop::picker
