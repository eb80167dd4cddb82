// The system's file dialog, one open at a time for the window.
#pragma once

#include <functional>
#include <memory>

#include "platform/file_dialog.hpp"

namespace vl::desktop {

namespace picker {
class FilePicker;
struct Turn;
}  // namespace picker

class Pickers {
 public:
  explicit Pickers(std::function<void()> wake);
  ~Pickers();
  Pickers(const Pickers&) = delete;
  Pickers& operator=(const Pickers&) = delete;

  // Called every frame while `asker`'s choice waits (see FilePicker::turn).
  picker::Turn turn(const void* asker, const platform::file_dialog::Request& request);

 private:
  std::function<void()> wake_;
  std::unique_ptr<picker::FilePicker> picker_;
};

}  // namespace vl::desktop
