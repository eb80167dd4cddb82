/*
 * Runs the system's file dialog on its own thread, one at a time for the whole program. The first
 * call to turn starts it, and later calls by the same asker poll for the answer. Only the slot is
 * guarded by a mutex, so turn must be called from one thread.
 */
#include "file_picker.hpp"

#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/thread_name.hpp"

namespace vl::desktop::picker {
namespace {

struct Slot {
  // The answer stays empty while the dialog is up; an empty list is already an answer.
  std::mutex mutex;
  std::optional<std::vector<std::filesystem::path>> answer;
};

// The dialog on screen and who asked for it.
struct Open {
  const void* asker = nullptr;
  std::shared_ptr<Slot> slot;
};

Open& open_dialog() {
  static Open open;
  return open;
}

}  // namespace

Turn turn(const void* asker, const platform::file_dialog::Request& request, const std::function<void()>& wake) {
  Open& open = open_dialog();
  if (open.slot) {
    // Another's dialog keeps this choice waiting until it is closed.
    if (open.asker != asker) return {};
    std::lock_guard lock(open.slot->mutex);
    if (!open.slot->answer) return {};
    Turn done{false, std::move(open.slot->answer)};
    open = {};
    return done;
  }
  if (!platform::file_dialog::available()) return {true, std::nullopt};
  auto slot = std::make_shared<Slot>();
  try {
    // The thread is detached and may outlive the caller, so it captures copies and shares
    // ownership of the slot.
    std::thread([slot, request, wake] {
      base::set_thread_name("file-picker");
      std::vector<std::filesystem::path> chosen = platform::file_dialog::run(request);
      {
        std::lock_guard lock(slot->mutex);
        slot->answer = std::move(chosen);
      }
      // Called on the dialog's thread, after the answer is stored and the lock released.
      if (wake) wake();
    }).detach();
  } catch (const std::system_error&) {
    return {true, std::nullopt};
  }
  open = {asker, std::move(slot)};
  return {};
}

}  // namespace vl::desktop::picker
